/*
 * Checks the folder chooser against real folders in the test environment and a fake list of
 * volumes whose readiness each test controls. The drive box, the folder tree, the text field and
 * DefaultFolder must agree after each choice. DefaultFolder changes while the dialog is open; OK
 * keeps it and the other ways of closing put the stored folder back. The drive cases cover ready,
 * not ready and vanished volumes.
 */
#include "DialogFixture.h"
#include "FakeVolumes.h"

#include "dialogs/FrmDriveList.h"
#include "i18n/StringTable.h"

#include <QComboBox>
#include <QDir>
#include <QFileSystemModel>
#include <QLineEdit>
#include <QTreeView>

namespace tarvelo::test {
namespace {

QString native(const QString& path)
{
    // FakeVolumes looks roots up by exact string, so paths are put into the platform's separator
    // form before they are stored or compared.
    return QDir::toNativeSeparators(path);
}

class FolderChooser : public DialogFixture {
public:
    FolderChooser()
    {
        // Only vol and other exist on disk; card and unplugged are mere entries in the volume
        // list. The order of the add calls fixes the drive indexes used in the cases, after the
        // root that FakeVolumes adds itself.
        QDir().mkpath(env.path("vol/data/sub"));
        QDir().mkpath(env.path("other"));
        volumes.add(native(env.path("vol")));
        volumes.add(native(env.path("other")));
        volumes.add(native(env.path("card")), VolumeState::NotReady);
        volumes.add(native(env.path("unplugged")), VolumeState::Gone);
        env.state.FolderChooserCaller = 1;
    }
    FrmDriveList* openChooser() { return dialog = open<FrmDriveList>(volumes); }
    QComboBox* drives() const { return Child<QComboBox>(dialog, "Drive1"); }
    QTreeView* folders() const { return Child<QTreeView>(dialog, "Dir1"); }
    QLineEdit* path() const { return Child<QLineEdit>(dialog, "Text1"); }
    QString dirPath() const
    {
        auto* model = qobject_cast<QFileSystemModel*>(folders()->model());
        return native(model->filePath(folders()->currentIndex()));
    }
    void chooseDrive(int index)
    {
        // Setting the index from code does not emit activated, which Qt keeps for user choices, so
        // the signal is sent by hand.
        drives()->setCurrentIndex(index);
        emit drives()->activated(index);
    }

    FakeVolumes volumes;  // 0 the root, 1 vol, 2 other, 3 card, 4 unplugged
    FrmDriveList* dialog = nullptr;
};

class FolderChooserTest : public ::testing::Test, public FolderChooser {};

class FolderChooserClosed : public ::testing::TestWithParam<CloseWay>, public FolderChooser {};

TEST_P(FolderChooserClosed, ShowsTheStoredFolderOnItsVolumeAndOnlyOkKeepsTheChoice)
{
    const QString stored = native(env.path("vol/data/sub"));
    env.state.DefaultFolder = stored;
    openChooser();
    // Where the file system has a single root, the stored folder lies under volume 0 as well; the
    // chooser must pick the closer volume, 1.
    EXPECT_EQ(drives()->currentIndex(), 1);
    EXPECT_EQ(dirPath(), stored);
    EXPECT_EQ(path()->text(), stored);

    auto* model = qobject_cast<QFileSystemModel*>(folders()->model());
    // Moving the current row is enough to change both the state and the text, with no confirming
    // click.
    folders()->setCurrentIndex(model->index(env.path("vol/data")));
    EXPECT_EQ(env.state.DefaultFolder, native(env.path("vol/data")));
    EXPECT_EQ(path()->text(), native(env.path("vol/data")));
    // The typed path is taken as it stands, although the test creates no such folder.
    type(path(), "/typed");
    EXPECT_EQ(env.state.DefaultFolder, "/typed");

    closeBy(dialog, GetParam());
    EXPECT_EQ(env.state.DefaultFolder, GetParam() == CloseWay::Ok ? "/typed" : stored);
    EXPECT_TRUE(mainWindow.isEnabled());
}

INSTANTIATE_TEST_SUITE_P(Ways, FolderChooserClosed, ::testing::ValuesIn(kEveryCloseWay));

struct DriveCase {
    const char* name;
    int drive;
    std::vector<MsgAnswer> answers;
    int messages;  // boxes with message 214
    int shownDrive;
    const char* folder;  // what Text1 and DefaultFolder show afterwards: "~" home, "" unchanged
};
void PrintTo(const DriveCase& c, std::ostream* os)
{
    *os << c.name;
}

class FolderChooserDrive : public ::testing::TestWithParam<DriveCase>, public FolderChooser {};

TEST_P(FolderChooserDrive, ChoosingADriveShowsItsFoldersOrOffersRetry)
{
    const DriveCase& c = GetParam();
    env.state.DefaultFolder = native(env.path("vol/data"));
    openChooser();
    // The answers must be queued first, because the boxes come up inside chooseDrive.
    for (MsgAnswer answer : c.answers) env.messages.answerNext(answer);
    chooseDrive(c.drive);

    const auto shown = env.messages.take();
    ASSERT_EQ(shown.size(), c.messages);
    for (const auto& box : shown) {
        EXPECT_EQ(box.text, EnglishText(214));
        EXPECT_EQ(box.buttons, MsgButtons::RetryCancel);
    }
    const QString folder = QString::fromLatin1(c.folder);
    // The starting folder is the user's home, marked "~". An empty entry means that the folder
    // from before the choice, vol/data, must still be there.
    const QString expected = native(folder == "~"      ? QDir::homePath()
                                    : folder.isEmpty() ? env.path("vol/data")
                                                       : env.path(folder));
    EXPECT_EQ(drives()->currentIndex(), c.shownDrive);
    EXPECT_EQ(env.state.DefaultFolder, expected);
    EXPECT_EQ(path()->text(), expected);
}

// In the retried case drive 3 stays not ready: the first box is answered Retry, the second Cancel,
// and the chooser falls back to drive 0 and the home folder. A volume that is gone raises no box,
// and the drive box returns to 1.
INSTANTIATE_TEST_SUITE_P(
    Cases, FolderChooserDrive,
    ::testing::Values(DriveCase{"ReadyVolumeShowsItsRoot", 2, {}, 0, 2, "other"},
                      DriveCase{"StartDriveShowsTheStartingFolder", 0, {}, 0, 0, "~"},
                      DriveCase{"NotReadyRetriedThenCancelled", 3, {MsgAnswer::Retry, MsgAnswer::Cancel}, 2, 0, "~"},
                      DriveCase{"UnpluggedIsIgnored", 4, {}, 0, 1, ""}));

TEST_F(FolderChooserTest, StoredFolderOnAVolumeThatIsNotReadyFallsBackToTheStartingFolder)
{
    // Changed before opening, since the chooser asks for the volume's state while it loads.
    volumes.states[native(env.path("vol"))] = VolumeState::NotReady;
    env.state.DefaultFolder = native(env.path("vol/data"));
    openChooser();
    EXPECT_EQ(env.messages.takeTexts(), QStringList({EnglishText(214)}));
    EXPECT_EQ(drives()->currentIndex(), 0);
    EXPECT_EQ(env.state.DefaultFolder, native(QDir::homePath()));
    closeBy(dialog, CloseWay::Cancel);
    // Cancel returns to the folder stored before opening, not to the fallback that had replaced
    // it.
    EXPECT_EQ(env.state.DefaultFolder, native(env.path("vol/data")));
}

}  // namespace
}  // namespace tarvelo::test
