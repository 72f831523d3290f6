#include "FrmMenuFixture.h"

#include "files/DesktopSettings.h"
#include "session/CommandLine.h"
#include "app/RenderDataFile.h"
#include "dialogs/FrmOption.h"
#include "i18n/Language.h"
#include "instrument/FrmTarveloSetting.h"
#include "measure/RecoveryFile.h"
#include "support/DataFileTexts.h"
#include "support/CapturedLog.h"
#include "support/FileSizeLimit.h"
#include "support/ForbiddenFolder.h"

#include <QApplication>
#include <QCheckBox>
#include <QFile>
#include <QPushButton>
#include <QRadioButton>
#include <QTabBar>
#include <QTabWidget>
#include <QTest>
#include <QTextStream>

#include <functional>

namespace tarvelo {
namespace {

using test::WaitFor;

const QString& kSaveFailed = test::kSaveFailedText;
// The system's word for a write past the file-size limit.
const QString kFileTooLarge = QStringLiteral("File too large");

class FullDiskTest : public test::FrmMenuFixture {
public:
    QString file(const char* name) const { return env.path(QLatin1String(name)); }
    bool recoveryKept() const { return QFile::exists(RecoveryFile::PathIn(env.state.AppPath)); }

    // The dialog of that kind the main window has opened.
    template <class T>
    T* dialog() const
    {
        for (QWidget* top : QApplication::topLevelWidgets())
            if (auto* found = qobject_cast<T*>(top); found && top->isVisible()) return found;
        return nullptr;
    }
};

// One save a user makes onto a disk that fills up on the way. prepare runs in the test, save in
// the child whose files cannot grow past limit; save says whether the user was told.
struct FullDiskCase {
    const char* name;
    const char* target;  // the file saved over, in the application folder
    qint64 limit;
    std::function<void(FullDiskTest&)> prepare;
    std::function<bool(FullDiskTest&)> save;
};

void PrintTo(const FullDiskCase& c, std::ostream* os)
{
    *os << c.name;
}

class FullDiskJourneyTest : public FullDiskTest, public ::testing::WithParamInterface<FullDiskCase> {};

TEST_P(FullDiskJourneyTest, KeepsTheOldFileAndSaysSo)
{
    const FullDiskCase& c = GetParam();
    ASSERT_NO_FATAL_FAILURE(c.prepare(*this));
    const QByteArray old = "the file as it was before the save\r\n";
    test::WriteAll(file(c.target), old);

    EXPECT_TRUE(test::RunWithFileSizeLimit(c.limit, [&] {
        const bool told = c.save(*this);
        EXPECT_TRUE(told);
        EXPECT_EQ(test::ReadAll(file(c.target)), old);
        // A temporary file of a save is the target's name with six characters after a dot.
        const QStringList left =
            QDir(env.dir.path()).entryList({QStringLiteral("*.??????")}, QDir::Files | QDir::Hidden);
        EXPECT_EQ(left, QStringList()) << "no half-written temporary file is left";
        return told && test::ReadAll(file(c.target)) == old && left.isEmpty();
    }));
}

// The data file of a finished measurement, saved with the main window's Save command: message 235,
// and the recovery file stays because the data are not on disk anywhere else.
bool SaveMeasurementOver(FullDiskTest& t)
{
    t.env.fileDialogs.chooseNext(t.file("data.csv"));
    t.window->SaveCommand();
    const QStringList told{test::FileFailureText(kSaveFailed, t.file("data.csv"), kFileTooLarge)};
    const QStringList shown = t.env.messages.takeTexts();
    EXPECT_EQ(shown, told) << shown.join(u'|').toStdString();
    return shown == told && t.recoveryKept();
}

bool CloseWithoutAWord(FullDiskTest& t)
{
    t.window->close();
    return t.env.messages.pending() == 0;
}

// A data file for tarvelo --render.
void SaveMeasurementForRender(FullDiskTest& t)
{
    t.measure(5);
    t.env.fileDialogs.chooseNext(t.file("data.csv"));
    t.window->SaveCommand();
}

// tarvelo --render of an image: exit code 1 and the reason on standard error.
bool RenderOver(FullDiskTest& t, const char* image)
{
    qputenv("TARVELO_APP_DIR", t.env.dir.path().toLocal8Bit());
    QString err;
    QTextStream stream(&err);
    const int code = RunRender(
        ParseCommandLine({QStringLiteral("tarvelo"), QStringLiteral("--render"), t.file("data.csv"),
                          QStringLiteral("--out"), t.file(image), QStringLiteral("--size"), QStringLiteral("160x100")}),
        stream, t.env.locale);
    stream.flush();
    return code == kRenderFailed && err.contains(QStringLiteral("cannot be written"));
}

// A new image is written under a hidden name and renamed into place: on a full disk neither it nor
// its partial file is left.
TEST_F(FullDiskTest, ANewImageLeavesNothingBehind)
{
    for (const char* image : {"new.png", "new.pdf"}) {
        SCOPED_TRACE(image);
        ASSERT_NO_FATAL_FAILURE(SaveMeasurementForRender(*this));
        const QStringList before = QDir(env.dir.path()).entryList(QDir::Files | QDir::Hidden);
        EXPECT_TRUE(test::RunWithFileSizeLimit(1000, [&] {
            const bool told = RenderOver(*this, image);
            EXPECT_TRUE(told);
            const QStringList after = QDir(env.dir.path()).entryList(QDir::Files | QDir::Hidden);
            EXPECT_EQ(after, before);
            return told && after == before;
        }));
    }
}

INSTANTIATE_TEST_SUITE_P(
    Writers, FullDiskJourneyTest,
    ::testing::Values(FullDiskCase{"DataFileOfFiveSamples", "data.csv", 200, [](FullDiskTest& t) { t.measure(5); },
                                   SaveMeasurementOver},
                      // Far more than a record's worth of bytes is written before the disk is full.
                      FullDiskCase{"DataFileOf150Samples", "data.csv", 4096, [](FullDiskTest& t) { t.measure(150); },
                                   SaveMeasurementOver},
                      FullDiskCase{"SettingsFileAtTheClose", "Tarvelo.ini", 100, [](FullDiskTest&) {},
                                   [](FullDiskTest& t) {
                                       t.window->close();
                                       return t.env.messages.pending() == 0;
                                   }},
                      // The window's layout at the close: nothing to tell, the log says why.
                      FullDiskCase{"DesktopSettingsAtTheCloseWithNoRoomAtAll", "TarveloDesktop.ini", 0,
                                   [](FullDiskTest&) {}, CloseWithoutAWord},
                      FullDiskCase{"DesktopSettingsAtTheCloseWithRoomForFiveBytes", "TarveloDesktop.ini", 5,
                                   [](FullDiskTest&) {}, CloseWithoutAWord},
                      FullDiskCase{"ProgramFileOfTheInstrumentWindow", "program.ini", 50,
                                   [](FullDiskTest& t) { t.action("MenuTarveloSetting")->trigger(); },
                                   [](FullDiskTest& t) {
                                       QWidget* window = t.dialog<FrmTarveloSetting>();
                                       if (!window) return false;
                                       t.env.fileDialogs.chooseNext(t.file("program.ini"));
                                       window->findChild<QAction*>(QStringLiteral("MenuSave"))->trigger();
                                       return t.env.messages.takeTexts() ==
                                              QStringList{test::FileFailureText(kSaveFailed, t.file("program.ini"),
                                                                                kFileTooLarge)};
                                   }},
                      FullDiskCase{"LanguageChoiceOfTheOptions", "Language.dat", 8,
                                   [](FullDiskTest& t) { t.action("MenuOption")->trigger(); },
                                   [](FullDiskTest& t) {
                                       QWidget* options = t.dialog<FrmOption>();
                                       if (!options) return false;
                                       QTest::keyClick(
                                           options->findChild<QTabWidget*>(QStringLiteral("SSTab1"))->tabBar(),
                                           FrmOption::kRevealKey);
                                       options->findChild<QRadioButton*>(QStringLiteral("Option1"))->click();
                                       options->findChild<QPushButton*>(QStringLiteral("Command1"))->click();
                                       // The options dialog asks to retry a language file it cannot write.
                                       return t.env.messages.takeTexts().size() == 1;
                                   }},
                      // A small image stays in the write buffer until the end.
                      FullDiskCase{"ChartRenderedAsPng", "chart.png", 1000, SaveMeasurementForRender,
                                   [](FullDiskTest& t) { return RenderOver(t, "chart.png"); }},
                      FullDiskCase{"ChartRenderedAsPdf", "chart.pdf", 1000, SaveMeasurementForRender,
                                   [](FullDiskTest& t) { return RenderOver(t, "chart.pdf"); }}),
    [](const auto& info) { return std::string(info.param.name); });

// Language.dat and TarveloDesktop.ini rewritten on a full disk or in a folder that takes no new
// file: false, logged, and the old bytes stay as they were.
struct SmallFileCase {
    const char* name;
    const char* file;
    qint64 limit;    // bytes a file may grow to; -1 for no limit
    bool forbidden;  // the folder takes no new file, while the file itself may be written
};

void PrintTo(const SmallFileCase& c, std::ostream* os)
{
    *os << c.name;
}

class SmallFileTest : public ::testing::TestWithParam<SmallFileCase> {
protected:
    // Writes the file as the program does; chosen says which of two contents.
    bool write(bool chosen)
    {
        if (QLatin1String(GetParam().file) == QLatin1String("Language.dat")) {
            env.state.LanguageNumber = chosen ? 1 : 0;
            return WriteLanguageChoice(env.state);
        }
        DesktopSettings settings;
        settings.saveFolder = chosen ? QStringLiteral("/data/saved") : QStringLiteral("/elsewhere");
        // Far more than a hundred bytes, as a file of the program's use soon is.
        for (int k = 0; k < kRecentFileCount; ++k)
            settings.recentFiles << QStringLiteral("/data/saved/measurement-%1.csv").arg(k);
        return WriteDesktopSettings(DesktopSettingsPath(env.state), settings);
    }

    test::TestEnvironment env;
};

TEST_P(SmallFileTest, KeepsTheOldBytesAndLogsWhy)
{
    const SmallFileCase& c = GetParam();
    const QString path = env.path(QLatin1String(c.file));
    ASSERT_TRUE(write(true));
    const QByteArray old = test::ReadAll(path);
    ASSERT_TRUE(QFile::setPermissions(path, QFile::ReadOwner | QFile::WriteOwner | QFile::ReadOther |
                                                QFile::WriteOther | QFile::ReadGroup | QFile::WriteGroup));
    const auto check = [&] {
        const test::CapturedLog log("tarvelo.files");
        bool written = false;
        {
            const std::optional<test::ForbiddenFolder> forbidden =
                c.forbidden ? std::make_optional<test::ForbiddenFolder>(env.dir.path()) : std::nullopt;
            written = write(false);
        }
        EXPECT_FALSE(written);
        EXPECT_EQ(test::ReadAll(path), old);
        const QStringList left = QDir(env.dir.path()).entryList(QDir::Files | QDir::Hidden);
        EXPECT_EQ(left, QStringList{QLatin1String(c.file)}) << "no half-written file is left";
        EXPECT_FALSE(log.texts().isEmpty()) << "the failure is logged";
        return !written && test::ReadAll(path) == old && left.size() == 1 && !log.texts().isEmpty();
    };
    EXPECT_TRUE(c.limit < 0 ? check() : test::RunWithFileSizeLimit(c.limit, check));
}

INSTANTIATE_TEST_SUITE_P(
    Files, SmallFileTest,
    ::testing::Values(SmallFileCase{"LanguageChoiceWithNoRoomAtAll", "Language.dat", 0, false},
                      SmallFileCase{"LanguageChoiceWithRoomForFiveBytes", "Language.dat", 5, false},
                      SmallFileCase{"LanguageChoiceInAFolderThatTakesNoNewFile", "Language.dat", -1, true},
                      SmallFileCase{"LanguageChoiceInAFolderThatTakesNoNewFileOnAFullDisk", "Language.dat", 5, true},
                      SmallFileCase{"DesktopSettingsWithNoRoomAtAll", "TarveloDesktop.ini", 0, false},
                      SmallFileCase{"DesktopSettingsWithRoomForFiveBytes", "TarveloDesktop.ini", 5, false},
                      SmallFileCase{"DesktopSettingsWithRoomForHundredBytes", "TarveloDesktop.ini", 100, false},
                      SmallFileCase{"DesktopSettingsInAFolderThatTakesNoNewFile", "TarveloDesktop.ini", -1, true},
                      SmallFileCase{"DesktopSettingsInAFolderThatTakesNoNewFileOnAFullDisk", "TarveloDesktop.ini", 5,
                                    true}),
    [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace tarvelo
