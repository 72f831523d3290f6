/*
 * Checks the options dialog: the hidden mode and language choices, the language file written on
 * OK, and the handling of the default folder. OptionSetting prepares env.state before the dialog
 * opens, since the dialog takes its start values from there, and keeps the opened dialog for its
 * helpers. Choices and typed text go into env.state at once; the way of closing then decides
 * whether the typed folder stays or the one from load returns. Message answers are queued before
 * closing, because the boxes come up during closeBy.
 */
#include "DialogFixture.h"
#include "FakeVolumes.h"

#include "dialogs/FrmDriveList.h"
#include "dialogs/FrmOption.h"
#include "i18n/StringTable.h"

#include <QApplication>
#include <QDir>
#include <QFileInfo>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTabBar>
#include <QTabWidget>
#include <QTest>

namespace tarvelo::test {
namespace {

class OptionSetting : public DialogFixture {
public:
    OptionSetting()
    {
        QDir().mkpath(env.path("data"));
        env.state.DefaultFolder = QDir::toNativeSeparators(env.path("data"));
        env.state.ProgMode = kTrue;
        env.state.LanguageNumber = 0;
    }
    // Has to come before press, control and shown, which work on the dialog stored here; until
    // then it is null.
    FrmOption* openOption() { return dialog = open<FrmOption>(volumes); }
    void press(Qt::Key key) { QTest::keyClick(Child<QTabWidget>(dialog, "SSTab1")->tabBar(), key); }
    template <class T = QWidget>
    T* control(const char* name) const
    {
        return Child<T>(dialog, name);
    }
    // isVisibleTo asks whether the control would be seen with the dialog on screen, so a frame
    // hidden by itself or through a parent counts as not shown.
    bool shown(const char* name) const { return control(name)->isVisibleTo(dialog); }
    QByteArray languageFile() const { return ReadAll(env.path("Language.dat")); }

    FakeVolumes volumes;
    FrmOption* dialog = nullptr;
};

class OptionTest : public ::testing::Test, public OptionSetting {};

TEST_F(OptionTest, ModeAndLanguageStayHiddenUntilTheRevealKeyOnTheTab)
{
    openOption();
    for (const char* name : {"Label1", "Text1", "Command3", "Command1", "Command2"}) EXPECT_TRUE(shown(name)) << name;
    EXPECT_FALSE(shown("Frame1"));
    EXPECT_FALSE(shown("Frame2"));

    QTest::keyClick(control("Text1"), FrmOption::kRevealKey);
    EXPECT_FALSE(shown("Frame1")) << "the key counts on the tab only";

    press(FrmOption::kRevealKey);
    EXPECT_TRUE(shown("Frame1"));
    EXPECT_TRUE(shown("Frame2"));
    EXPECT_TRUE(control<QRadioButton>("Option2")->isChecked());
    EXPECT_TRUE(control<QRadioButton>("Option3")->isChecked());
    EXPECT_EQ(control<QRadioButton>("Option2")->text(), "Japanese");
    EXPECT_EQ(control<QRadioButton>("Option4")->text(), "Debug");

    // The hide key takes away the language frame alone; the mode frame stays.
    press(FrmOption::kHideKey);
    EXPECT_FALSE(shown("Frame1"));
    EXPECT_TRUE(shown("Frame2"));
}

TEST_F(OptionTest, ModeAndLanguageChosenAreNotPutBackByCancel)
{
    openOption();
    press(FrmOption::kRevealKey);
    control<QRadioButton>("Option4")->click();
    control<QRadioButton>("Option1")->click();
    EXPECT_EQ(env.state.ProgMode, kFalse);
    EXPECT_EQ(env.state.LanguageNumber, 1);
    closeBy(dialog, CloseWay::Cancel);
    EXPECT_EQ(env.state.ProgMode, kFalse);
    EXPECT_EQ(env.state.LanguageNumber, 1);
    // The choice lives on in the state, but Cancel writes no language file.
    EXPECT_TRUE(languageFile().isEmpty());
}

struct LanguageCase {
    const char* name;
    std::vector<Qt::Key> keys;
    QByteArray file;
};
void PrintTo(const LanguageCase& c, std::ostream* os)
{
    *os << c.name;
}

class OptionLanguage : public ::testing::TestWithParam<LanguageCase>, public OptionSetting {};

TEST_P(OptionLanguage, IsWrittenByOkOnlyWithItsFrameShown)
{
    env.state.LanguageNumber = 1;  // English already: only the frame decides whether OK writes
    openOption();
    for (Qt::Key key : GetParam().keys) press(key);
    if (shown("Frame1")) control<QRadioButton>("Option1")->click();
    closeBy(dialog, CloseWay::Ok);
    EXPECT_EQ(languageFile(), GetParam().file);
    EXPECT_TRUE(mainWindow.isEnabled());
}

INSTANTIATE_TEST_SUITE_P(
    Cases, OptionLanguage,
    ::testing::Values(LanguageCase{"Revealed", {FrmOption::kRevealKey}, "Language = 1\r\n"},
                      LanguageCase{"NeverRevealed", {}, ""},
                      LanguageCase{"RevealedThenHidden", {FrmOption::kRevealKey, FrmOption::kHideKey}, ""}));

TEST_F(OptionTest, UnwritableLanguageFileOffersRetryAndCancelStillKeepsTheFolder)
{
    // This folder is never created, so the attempt to write the language file below it fails each
    // time.
    env.state.AppPath = env.path("missing");
    openOption();
    press(FrmOption::kRevealKey);
    auto* folder = control<QLineEdit>("Text1");
    type(folder, env.path("data"));
    // Retry brings a second failed attempt and with it the same box again, and Cancel ends the
    // attempts; that makes two boxes.
    env.messages.answerNext(MsgAnswer::Retry);
    env.messages.answerNext(MsgAnswer::Cancel);
    closeBy(dialog, CloseWay::Ok);
    const auto shown = env.messages.take();
    ASSERT_EQ(shown.size(), 2);
    for (const auto& box : shown) {
        EXPECT_EQ(box.text, EnglishText(214));
        EXPECT_EQ(box.buttons, MsgButtons::RetryCancel);
    }
    EXPECT_EQ(env.state.DefaultFolder, env.path("data"));
    EXPECT_TRUE(mainWindow.isEnabled());
}

// OK with the folder in Text1: the boxes it asks, what the user answers, and what remains.
struct FolderCase {
    const char* name;
    const char* typed;  // a folder under the test folder
    bool asTyped;       // the name alone, relative
    std::vector<MsgAnswer> answers;
    // String table numbers of the expected boxes, in order: 146 asks with OK and Cancel whether to
    // create the folder, 214 offers Retry and Cancel after a failure.
    std::vector<int> messages;
    bool kept;     // DefaultFolder keeps the typed folder, otherwise the one from load
    bool created;  // the typed folder exists afterwards
};
void PrintTo(const FolderCase& c, std::ostream* os)
{
    *os << c.name;
}

class OptionFolder : public ::testing::TestWithParam<FolderCase>, public OptionSetting {};

TEST_P(OptionFolder, OkCreatesOneMissingLevelOnRequest)
{
    const FolderCase& c = GetParam();
    const QString folder = c.asTyped ? QString(c.typed) : env.path(c.typed);
    const QString atLoad = env.state.DefaultFolder;
    openOption();
    type(control<QLineEdit>("Text1"), folder);
    ASSERT_EQ(env.state.DefaultFolder, folder);
    for (MsgAnswer answer : c.answers) env.messages.answerNext(answer);

    closeBy(dialog, CloseWay::Ok);
    const auto shown = env.messages.take();
    ASSERT_EQ(shown.size(), static_cast<qsizetype>(c.messages.size()));
    for (size_t i = 0; i < c.messages.size(); ++i) {
        // Message 146 is preceded by the folder and a carriage return, while 214 comes alone.
        const QString expected = c.messages[i] == 146 ? folder + "\r" + EnglishText(146) : EnglishText(c.messages[i]);
        EXPECT_EQ(shown[i].text, expected) << i;
        EXPECT_EQ(shown[i].buttons, c.messages[i] == 146 ? MsgButtons::OkCancel : MsgButtons::RetryCancel) << i;
    }
    EXPECT_EQ(env.state.DefaultFolder, c.kept ? folder : atLoad);
    // A relative name is looked up in the working directory, so for data2 this checks that no
    // folder was made there.
    EXPECT_EQ(QFileInfo(folder).isDir(), c.created);
    EXPECT_TRUE(mainWindow.isEnabled()) << "every answer closes the dialog";
}

// In ParentMissing, OK at box 146 fails because the folder "no" is missing and just one level,
// "new", would be created. Box 214 follows; Retry fails the same way and shows it again, and
// Cancel gives up, so the folder from load returns. RelativeName asks nothing and also falls back
// to the folder from load.
INSTANTIATE_TEST_SUITE_P(
    Cases, OptionFolder,
    ::testing::Values(FolderCase{"Existing", "data", false, {}, {}, true, true},
                      FolderCase{"MissingCreated", "new", false, {MsgAnswer::Ok}, {146}, true, true},
                      FolderCase{"MissingDeclined", "new", false, {MsgAnswer::Cancel}, {146}, false, false},
                      FolderCase{"ParentMissing",
                                 "no/new",
                                 false,
                                 {MsgAnswer::Ok, MsgAnswer::Retry, MsgAnswer::Cancel},
                                 {146, 214, 214},
                                 false,
                                 false},
                      FolderCase{"RelativeName", "data2", true, {}, {}, false, false}));

TEST_F(OptionTest, TypedFolderGoesToTheStateAndTheCloseBoxPutsItBack)
{
    const QString atLoad = env.state.DefaultFolder;
    openOption();
    auto* folder = control<QLineEdit>("Text1");
    type(folder, "/elsewhere");
    EXPECT_EQ(env.state.DefaultFolder, "/elsewhere");
    closeBy(dialog, CloseWay::CloseBox);
    EXPECT_EQ(env.state.DefaultFolder, atLoad);
}

struct FolderButtonCase {
    const char* system;
    qint16 languageNumber;
    const char* caption;  // empty: the picture
};
void PrintTo(const FolderButtonCase& c, std::ostream* os)
{
    *os << c.system << c.languageNumber;
}

class OptionFolderButton : public ::testing::TestWithParam<FolderButtonCase>, public OptionSetting {};

TEST_P(OptionFolderButton, ShowsTheJapaneseWordOrTheThreeDots)
{
    env.state.SystemLanguageName = GetParam().system;
    // Offset and number belong together: 10000 goes with language 1, 0 with language 0.
    env.state.LanguageOffset = GetParam().languageNumber == 1 ? 10000 : 0;
    env.state.LanguageNumber = GetParam().languageNumber;
    openOption();
    auto* button = control<QPushButton>("Command3");
    EXPECT_EQ(button->text(), QString::fromUtf8(GetParam().caption));
    EXPECT_EQ(button->icon().isNull(), *GetParam().caption != '\0');
    // Widths are given in twips, 1440 to the inch. At 96 dpi, 510 twips make 34 pixels for the
    // word and 345 make 23 for the picture.
    const int expectedTwips = *GetParam().caption != '\0' ? 510 : 345;
    EXPECT_EQ(button->width(), qRound(expectedTwips * button->logicalDpiX() / 1440.0));
}

INSTANTIATE_TEST_SUITE_P(Cases, OptionFolderButton,
                         ::testing::Values(FolderButtonCase{"Japanese", 0, "参照"}, FolderButtonCase{"Japanese", 1, ""},
                                           FolderButtonCase{"English", 0, ""}));

TEST_F(OptionTest, FolderChooserStartsAtHomeForAMissingFolderAndItsCancelPutsTheFolderBack)
{
    env.state.DefaultFolder = env.path("missing");
    openOption();
    control<QPushButton>("Command3")->click();
    FrmDriveList* chooser = nullptr;
    // The chooser is a window of its own that the click opened, so it is searched for among the
    // visible top-level windows.
    for (QWidget* window : QApplication::topLevelWidgets())
        if (auto* found = qobject_cast<FrmDriveList*>(window); found && found->isVisible()) chooser = found;
    ASSERT_NE(chooser, nullptr);
    track(chooser);
    EXPECT_EQ(env.state.FolderChooserCaller, 1);
    EXPECT_FALSE(dialog->isEnabled());
    // The missing folder is replaced by the home folder as soon as the chooser opens, which is why
    // its Cancel has something to put back.
    EXPECT_EQ(env.state.DefaultFolder, QDir::toNativeSeparators(QDir::homePath()));

    closeBy(dialog, CloseWay::CloseBox);
    EXPECT_TRUE(dialog->isVisible()) << "the options wait for their chooser";
    closeBy(chooser, CloseWay::Cancel);
    EXPECT_EQ(env.state.DefaultFolder, env.path("missing"));
    EXPECT_EQ(control<QLineEdit>("Text1")->text(), env.path("missing"));
    EXPECT_TRUE(dialog->isEnabled());
    // Closing the chooser gives back the options dialog alone; the main window stays disabled as
    // long as that is open.
    EXPECT_FALSE(mainWindow.isEnabled());
    EXPECT_EQ(env.state.FolderChooserCaller, 0);
}

}  // namespace
}  // namespace tarvelo::test
