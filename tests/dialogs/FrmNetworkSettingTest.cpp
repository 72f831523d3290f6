/*
 * Fills in the network settings dialog as a user would and checks what reaches the disk. An
 * accepted entry gives a settings file and a separate password file; a refused one gives one
 * message, leaves the dialog open and writes no settings. The dialogs come from DialogFixture,
 * which deletes them after the test, and both paths lie in the environment's own folder, so no
 * test sees the files of another.
 */
#include "DialogFixture.h"

#include "dialogs/FrmNetworkSetting.h"
#include "net/NetworkSettings.h"
#include "net/PasswordFile.h"

#include <QCheckBox>
#include <QFile>
#include <QLineEdit>
#include <QSignalSpy>

#include <sys/stat.h>

namespace tarvelo::test {
namespace {

class FrmNetworkSettingTest : public ::testing::Test, public DialogFixture {
public:
    // Turns publishing on through Check1, which the settings written on OK must then show as
    // publish.
    FrmNetworkSetting* openWithPublishing()
    {
        FrmNetworkSetting* dialog = open<FrmNetworkSetting>();
        Child<QCheckBox>(dialog, "Check1")->setChecked(true);
        return dialog;
    }
    QString settingsPath() const { return NetworkSettingsPath(env.dir.path()); }
    QString passwordPath() const { return PasswordFilePath(env.dir.path()); }
};

TEST_F(FrmNetworkSettingTest, OkWritesTheSettingsAndAPasswordOnlyTheOwnerCanRead)
{
    FrmNetworkSetting* dialog = openWithPublishing();
    // The spy is connected before OK is pressed, as it counts only signals emitted after its
    // creation.
    QSignalSpy saved(dialog, &FrmNetworkSetting::saved);
    type(Child<QLineEdit>(dialog, "Text1"), QStringLiteral("broker.plant.example"));
    type(Child<QLineEdit>(dialog, "Text2"), QStringLiteral("8883"));
    type(Child<QLineEdit>(dialog, "Text4"), QStringLiteral("hall3"));
    type(Child<QLineEdit>(dialog, "Text5"), QStringLiteral("s3cret"));
    type(Child<QLineEdit>(dialog, "Text6"), QStringLiteral("hall3-east"));
    Child<QCheckBox>(dialog, "Check3")->setChecked(true);
    Child<QCheckBox>(dialog, "Check4")->setChecked(true);
    closeBy(dialog, CloseWay::Ok);
    EXPECT_EQ(saved.count(), 1);

    // The whole structure is compared, so the fields not set here must come back with their
    // default values. An entry stored in the wrong field fails as surely as one that is lost.
    NetworkSettings expected;
    expected.publish = true;
    expected.host = QStringLiteral("broker.plant.example");
    expected.port = 8883;
    expected.userName = QStringLiteral("hall3");
    expected.station = QStringLiteral("hall3-east");
    expected.homeAssistant = true;
    expected.unattended = true;
    EXPECT_EQ(ReadNetworkSettings(settingsPath()), expected);
    // The password belongs in its own file only; this looks for it in the raw text of the
    // settings, where a stray copy would show whatever key it stood under.
    EXPECT_FALSE(ReadAll(settingsPath()).contains("s3cret"));
    struct stat info {};
    // An assertion, because info means nothing if the file is missing and stat() fails.
    ASSERT_EQ(::stat(QFile::encodeName(passwordPath()).constData(), &info), 0);
    // The mask drops the file type bits and keeps the permissions: 0600 is read and write for the
    // owner, nothing for group and others.
    EXPECT_EQ(info.st_mode & 0777, 0600u);
    EXPECT_EQ(ReadPasswordFile(passwordPath()).password, QStringLiteral("s3cret"));
}

// One character more than a station name and a topic prefix may have.
constexpr char kLongName[] = "s234567890123456789012345678901234567890123456789012345678901234x";
// Two levels of 64 characters with a slash between them make 129. Neither level is too long by
// itself, so it is the length of the whole that is refused.
constexpr char kLongPrefix[] =
    "p234567890123456789012345678901234567890123456789012345678901234/"
    "p23456789012345678901234567890123456789012345678901234567890123x";

// One wrong entry: the control it goes into, the text typed there and the beginning of the message
// expected.
struct BadEntry {
    const char* field;
    const char* text;
    const char* message;
};

class FrmNetworkSettingRefusal : public ::testing::TestWithParam<BadEntry>, public DialogFixture {};

TEST_P(FrmNetworkSettingRefusal, AWrongEntryKeepsTheDialogOpenAndWritesNothing)
{
    FrmNetworkSetting* dialog = open<FrmNetworkSetting>();
    Child<QCheckBox>(dialog, "Check1")->setChecked(true);
    // Check2 is a check box and takes no text. For this row the box is checked and the text goes
    // into Text3, the field of the certificate file.
    if (QLatin1String(GetParam().field) == QLatin1String("Check2")) {
        Child<QCheckBox>(dialog, "Check2")->setChecked(true);
        type(Child<QLineEdit>(dialog, "Text3"), QString::fromUtf8(GetParam().text));
    } else {
        type(Child<QLineEdit>(dialog, GetParam().field), QString::fromUtf8(GetParam().text));
    }
    closeBy(dialog, CloseWay::Ok);
    const QStringList texts = env.messages.takeTexts();
    ASSERT_EQ(texts.size(), 1);
    // Only the beginning is compared, so a row can give just enough of a message to tell it from
    // the others.
    EXPECT_TRUE(texts[0].startsWith(QString::fromUtf8(GetParam().message))) << texts[0].toStdString();
    EXPECT_TRUE(dialog->isVisible());
    EXPECT_FALSE(QFile::exists(NetworkSettingsPath(env.dir.path())));
}

// Each row spoils a single field. The empty host works because type() replaces what the field
// held. The names with a slash or a plus are refused for their characters, the long ones for their
// length.
INSTANTIATE_TEST_SUITE_P(Entries, FrmNetworkSettingRefusal,
                         ::testing::Values(BadEntry{"Text1", "", "The broker host is empty."},
                                           BadEntry{"Text2", "0", "It is over the setting range."},
                                           BadEntry{"Text6", "hall/3", "The station name may not"},
                                           BadEntry{"Text7", "plant/+", "The station name may not"},
                                           BadEntry{"Text6", kLongName, "The station name may have at most 64"},
                                           BadEntry{"Text7", kLongPrefix, "The station name may have at most 64"},
                                           BadEntry{"Check2", "/no/such/ca.crt",
                                                    "The CA certificate file cannot be read."}));

TEST_F(FrmNetworkSettingTest, CancelKeepsTheFilesAsTheyWere)
{
    // The folder is new and holds neither file, so files left as they were means that neither
    // exists after Cancel, although publishing was turned on and a password typed.
    FrmNetworkSetting* dialog = openWithPublishing();
    type(Child<QLineEdit>(dialog, "Text5"), QStringLiteral("typed"));
    closeBy(dialog, CloseWay::Cancel);
    EXPECT_FALSE(QFile::exists(settingsPath()));
    EXPECT_FALSE(QFile::exists(passwordPath()));
}

}  // namespace
}  // namespace tarvelo::test
