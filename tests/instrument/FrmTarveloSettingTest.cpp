#include "instrument/FrmTarveloSetting.h"

#include "i18n/Locale.h"
#include "link/InstrumentLink.h"
#include "link/RS232C.h"
#include "platform/SerialPort.h"
#include "platform/SystemLocaleSource.h"
#include "support/InstrumentPort.h"
#include "support/TestEnvironment.h"

#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QDeadlineTimer>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPointer>
#include <QPushButton>
#include <QTabWidget>
#include <QTest>
#include <QTimer>

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <optional>
#include <ostream>

namespace tarvelo {
namespace {

using test::PortOverride;
using test::SimulatorOnPort;
using test::TestEnvironment;

// The simulator and the port override both use this number, and the missing-port test spells it
// out as "COM9"; change them together.
constexpr int kInstrumentPort = 9;

// Long enough for the slowest exchange with its failure path ("P": two seconds, then the "N"
// exchange's quiet second and its reads).
constexpr int kExchangeMs = 15000;

// The window's first exchange after the port opened is preceded by the "N" exchange.
const QStringList kResynchronising{QStringLiteral("N"), QStringLiteral("N")};

// Lets the event loop run until condition holds or timeoutMs pass; the condition's last answer.
bool WaitUntil(const std::function<bool()>& condition, int timeoutMs)
{
    // The condition can be asked twice in a row around the deadline, so it must not change
    // anything. Because it is asked before the deadline is looked at, one that already holds
    // returns at once without running any events.
    const QDeadlineTimer deadline(timeoutMs);
    while (!condition()) {
        // The last answer is taken again after expiry, so a condition that came true at the very
        // end still counts.
        if (deadline.hasExpired()) return condition();
        // Wakes on the next event or soon after, so a condition without an event of its own (a file
        // that the simulator writes) is seen too.
        QEventLoop loop;
        // The timer ends this round after about 20 ms, which also limits how far a wait can run
        // past its deadline.
        QTimer::singleShot(20, &loop, &QEventLoop::quit);
        loop.exec();
    }
    return true;
}

class TarveloSettingWindow : public ::testing::Test {
protected:
    // The program is 100 measurements of 1 minute 30 seconds, starting at 13:50:00. The test clock
    // reads 13:45:07 on the same day, so this start still lies ahead and the program can be sent
    // unchanged.
    void SetUp() override
    {
        ApplicationState& s = env.state;
        // Debug mode is the default here, so a test that needs the line goes to run mode through
        // attachSimulator() or sets the mode itself.
        s.ProgMode = kFalse;
        s.DefaultFolder = env.dir.path();
        s.DustMeasureNumber = 100;
        s.DustMeasureTime_Minute = 1;
        s.DustMeasureTime_Second = 30;
        s.DustMeasureStartDate = QStringLiteral("2025/05/17");
        s.DustMeasureStartTime = QStringLiteral("13:50:00");
        // Lies inside the allowed 0.0001 to 0.0099 and goes out as "E1.2", a thousand times the
        // value.
        s.TarveloKFactor = 0.0012;
        s.RsSpeed = QStringLiteral("38400");
        s.RsParity = QStringLiteral("N");
        s.RsDataBit = QStringLiteral("8");
        s.RsStopBit = QStringLiteral("1");
        s.RsFlow = 1;
    }

    void TearDown() override
    {
        // A window closed while an exchange runs goes once the exchange has ended at its next wait;
        // it must not outlive the state and the link it works on.
        if (window) window->close();
        WaitUntil([&] { return window.isNull() || !window->isVisible(); }, kExchangeMs);
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }

    // Run mode against a simulator started with these options.
    void attachSimulator(const QStringList& options = {})
    {
        // Needs to come before open(), because the window opens the port while it loads.
        simulator = std::make_unique<SimulatorOnPort>(env.state, options, kInstrumentPort);
        // A failed assertion leaves this helper only, not the test that called it, so the
        // simulator's own failure text is printed here.
        ASSERT_TRUE(simulator->ready()) << simulator->failure().toStdString();
    }

    // Can be called again within a test once the previous window has been closed and its deletion
    // delivered.
    void open()
    {
        // Start-up has read the date conventions before any window opens.
        LoadDateFormat(env.state, env.locale, env.clock);
        // The QPointer does not own the window; it turns null when the window is destroyed, which
        // the closing test uses as its proof.
        window = new FrmTarveloSetting(env.state, env.platform, &mainWindow, link);
        window->openOverMainWindow();
        // Key clicks and focus checks need an active window, so nothing is typed before this
        // holds.
        ASSERT_TRUE(QTest::qWaitForWindowActive(window));
    }

    // Finds any kind of child object by its object name, including menus, actions and timers. A
    // wrong name or type is reported with the name, and null is returned.
    template <typename T>
    T* control(const char* name)
    {
        T* found = window->findChild<T*>(QLatin1String(name));
        EXPECT_NE(found, nullptr) << name;
        return found;
    }
    QLineEdit* box(const char* name) { return control<QLineEdit>(name); }

    // A click on a button that starts an exchange; the exchange runs from the event loop, which
    // goes on until it has ended.
    void clickAndFinish(const char* button)
    {
        control<QPushButton>(button)->click();
        EXPECT_TRUE(WaitUntil([&] { return !link.exchanges().isRunning(); }, kExchangeMs)) << button;
    }

    // Types into a box as the user does, replacing its text; an empty text empties the box.
    void type(QLineEdit* target, const QString& text)
    {
        // A box on a hidden tab page cannot take the focus, so its page comes to the front first.
        // This relies on the box being a direct child of the page.
        control<QTabWidget>("SSTab1")->setCurrentWidget(target->parentWidget());
        target->setFocus(Qt::TabFocusReason);
        // The box that had the focus runs its check before the first key arrives, as it does for a user.
        QCoreApplication::processEvents();
        // The second pass delivers what the handlers of the first pass posted, such as a check
        // queued by the change of focus.
        QCoreApplication::processEvents();
        // With the old text selected, the first key replaces it. Typing "250" over "100" therefore
        // passes through "2", "25" and "250", and the check made while typing sees each of these.
        target->selectAll();
        if (text.isEmpty())
            QTest::keyClick(target, Qt::Key_Backspace);
        else
            QTest::keyClicks(target, text);
    }

    // Tabs out of the box and lets its check run.
    void leave(QLineEdit* target)
    {
        // A real Tab key moves the focus along the tab order, so the box loses it as it would for
        // a user.
        QTest::keyClick(target, Qt::Key_Tab);
        QCoreApplication::processEvents();
        QCoreApplication::processEvents();
    }

    // Reads the file anew on each call, so it can be polled while a clock read is still failing in
    // the background.
    QByteArray errorLog() const { return test::ReadAll(env.path(QStringLiteral("RSErr.log"))); }

    // The order of these members matters. The link is initialized from the environment and the
    // port, so both must be declared before it; destruction runs in reverse, which stops the
    // simulator before the link and port go.
    TestEnvironment env;
    QWidget mainWindow;
    SerialPort port;
    InstrumentLink link{env.state, env.platform, port};
    std::unique_ptr<SimulatorOnPort> simulator;
    QPointer<FrmTarveloSetting> window;
};

// ---- Display and captions -------------------------------------------------------------------

TEST_F(TarveloSettingWindow, ShowsTheProgramTheClockAndTheKFactorWhenItOpens)
{
    env.state.DustMeasureStartTime.clear();
    open();
    // Text10 and Text11 show the total time: 100 times 90 seconds is 9000 seconds, or 150 minutes
    // and 0 seconds.
    const struct {
        const char* control;
        const char* text;
    } shown[] = {
        {"Text1", "100"},        {"Text2", "1"},          {"Text3", "30"},         {"Text10", "150"},
        {"Text11", "0"},         {"Text4", "2025/05/17"}, {"Text5", "2025/05/17"}, {"Text6", "13:45:07"},
        {"Text7", "2025/05/17"}, {"Text8", "13:45:07"},   {"Text9", "0.0012"},
    };
    for (const auto& s : shown) {
        SCOPED_TRACE(s.control);
        EXPECT_EQ(box(s.control)->text(), QLatin1String(s.text));
    }
    // An empty start time becomes the time of opening.
    EXPECT_EQ(env.state.DustMeasureStartTime, QStringLiteral("13:45:07"));
    // The lists follow the start time that opening has just filled in, and their entries have two
    // digits, so 7 seconds show as "07".
    EXPECT_EQ(control<QComboBox>("Combo1")->currentText(), QStringLiteral("13"));
    EXPECT_EQ(control<QComboBox>("Combo2")->currentText(), QStringLiteral("45"));
    EXPECT_EQ(control<QComboBox>("Combo3")->currentText(), QStringLiteral("07"));
    EXPECT_EQ(env.state.InstrumentDateText, QStringLiteral("2025/05/17"));
    // The main window stays disabled while this one is open, and the state carries this window's
    // handle; closing must undo both.
    EXPECT_FALSE(mainWindow.isEnabled());
    EXPECT_EQ(env.state.ActiveDialogHandle, static_cast<WindowHandle>(window->winId()));
}

// Choosing minute 7 must replace just the middle part: 13:50:00 becomes 13:07:00, with hour and
// second kept.
TEST_F(TarveloSettingWindow, TimeListsBuildTheStartTime)
{
    open();
    auto* minutes = control<QComboBox>("Combo2");
    // With 60 and 24 entries, an index is the same as the minute or hour it stands for, which the
    // other tests rely on when they choose by index.
    ASSERT_EQ(minutes->count(), 60);
    ASSERT_EQ(control<QComboBox>("Combo1")->count(), 24);
    minutes->setCurrentIndex(7);
    // Setting the index from code does not emit activated(), which Qt keeps for a choice by the
    // user, so the test emits it itself.
    emit minutes->activated(7);
    EXPECT_EQ(env.state.DustMeasureStartTime, QStringLiteral("13:07:00"));
    EXPECT_EQ(minutes->currentText(), QStringLiteral("07"));
}

// One language with the captions expected in it. The strings are compared as UTF-8, so this source
// must stay in that encoding.
struct CaptionCase {
    const char* language;
    const char* title;
    const char* tabs[3];
    const char* startDateLabel;
    const char* clockSend;
    const char* unitLabel1;
};

// GoogleTest finds this by argument type and prints the language in its reports instead of the raw
// bytes of the struct.
void PrintTo(const CaptionCase& c, std::ostream* os)
{
    *os << c.language;
}

class TarveloSettingCaptions : public TarveloSettingWindow, public ::testing::WithParamInterface<CaptionCase> {};

TEST_P(TarveloSettingCaptions, FromTheStringTableWithTheFileMenuAlwaysInJapanese)
{
    const CaptionCase& c = GetParam();
    // Has to be set before open(), which is when the window gets its captions.
    env.state.SystemLanguageName = QLatin1String(c.language);
    open();
    EXPECT_EQ(window->windowTitle(), QString::fromUtf8(c.title));
    auto* tabs = control<QTabWidget>("SSTab1");
    // Stops the test on a wrong count, so the loop below never asks for a tab that is not there.
    ASSERT_EQ(tabs->count(), 3);
    for (int i = 0; i < 3; ++i) EXPECT_EQ(tabs->tabText(i), QString::fromUtf8(c.tabs[i]));
    EXPECT_EQ(control<QLabel>("Label4")->text(), QString::fromUtf8(c.startDateLabel));
    EXPECT_EQ(control<QPushButton>("Command3")->text(), QString::fromUtf8(c.clockSend));
    EXPECT_EQ(control<QLabel>("Label1")->text(), QString::fromUtf8(c.unitLabel1));
    // These captions are compared with fixed text rather than with the case, because they are the
    // same under both languages.
    EXPECT_EQ(control<QMenu>("MenuFile")->title(), QStringLiteral("ファイル(&F)"));
    EXPECT_EQ(control<QAction>("MenuOpen")->text(), QStringLiteral("開く(&O)"));
    EXPECT_EQ(control<QAction>("MenuSave")->text(), QStringLiteral("保存(&S)"));
    EXPECT_EQ(control<QAction>("MenuExit")->text(), QStringLiteral("閉じる(&C)"));
    EXPECT_EQ(control<QLabel>("Label27")->font().family(), QStringLiteral("MS PGothic"));
}

// The last argument makes the language part of the test name. GoogleTest accepts just letters,
// digits and underscores there, so a new case needs a language name of that form.
INSTANTIATE_TEST_SUITE_P(Languages, TarveloSettingCaptions,
                         ::testing::Values(CaptionCase{"English",
                                                       "Instrument Setting",
                                                       {"CALCULATION Setting", "Instrument Clock", "K-Factor Setting"},
                                                       "Start Date(yyyy/MM/dd):",
                                                       "Send",
                                                       "  "},
                                           CaptionCase{"Japanese",
                                                       "本体設定",
                                                       {"CALCULATION設定", "時刻設定", "質量濃度変換係数設定"},
                                                       "計測開始日(yyyy/MM/dd):",
                                                       "時刻合わせ",
                                                       "秒"}),
                         [](const auto& info) { return std::string(info.param.language); });

// ---- Field checks ---------------------------------------------------------------------------

struct FieldCase {
    const char* name;
    double minute;  // the sampling time the window opens with
    double second;
    const char* box;
    const char* keys;  // empty: the box is emptied
    // When false, the focus stays in the box, so just the check made while typing is exercised.
    bool leave;
    // The expected messages in the order they appear; an empty list demands that none appear.
    std::vector<const char*> messages;
    const char* shown;  // the box's text afterwards
    // True means the check on leaving gives the focus back to the box. False demands a moved focus
    // if the box was left, and checks nothing about focus if it was not.
    bool focusStays;
};

void PrintTo(const FieldCase& c, std::ostream* os)
{
    *os << c.name;
}

class TarveloSettingFields : public TarveloSettingWindow, public ::testing::WithParamInterface<FieldCase> {};

// Typing and leaving have different checks. A value above the range is refused while typing and
// the loaded value comes back, while "0" must pass, since "0.0025" starts with it; leaving then
// refuses it, keeps the text and returns the focus. The two zero-time cases open with the other
// part of the sampling time at 0, so typing 0 makes the total 0 minutes 0 seconds.
TEST_P(TarveloSettingFields, CheckWhileTypingAndOnLeaving)
{
    const FieldCase& c = GetParam();
    env.state.DustMeasureTime_Minute = c.minute;
    env.state.DustMeasureTime_Second = c.second;
    open();
    QLineEdit* target = box(c.box);
    type(target, QString::fromUtf8(c.keys));
    if (c.leave) {
        leave(target);
        // The message can arrive after leave() has returned. For a case without messages the
        // condition holds at once, so this adds no wait; the result is ignored because the size is
        // asserted next.
        WaitUntil([&] { return env.messages.pending() >= qsizetype(c.messages.size()); }, 2000);
    }
    const QList<MessageRequest> shown = env.messages.take();
    // Must end the test on a mismatch, because the loop uses the same index for both lists.
    ASSERT_EQ(shown.size(), qsizetype(c.messages.size()));
    for (qsizetype i = 0; i < shown.size(); ++i) {
        EXPECT_EQ(shown[i].text, QString::fromUtf8(c.messages[i]));
        EXPECT_EQ(shown[i].icon, MsgIcon::Critical);
        EXPECT_EQ(shown[i].title, QStringLiteral("Instrument Setting"));
    }
    EXPECT_EQ(target->text(), QString::fromUtf8(c.shown));
    if (c.focusStays) {
        EXPECT_TRUE(WaitUntil([&] { return target->hasFocus(); }, 2000));
    } else if (c.leave) {
        EXPECT_FALSE(target->hasFocus());
    }
}

// The upper limit is met while typing, as with "30001", and the lower one on leaving the box or on
// sending, as with "0".
const char* const kNumberRange = "It is over the setting range. Redo setup.(1-30000)";
const char* const kSecondRange = "It is over the setting range. Redo setup.(0-59)";
// The boundary case is "0.01", the next value with two decimals above 0.0099.
const char* const kKFactorRange = "It is over the setting range. Redo setup.(0.0001-0.0099)";
// Covers a program that makes no sense as a whole: a zero sampling time, an impossible date or a
// malformed start time.
const char* const kSetupIncorrect = "The setup is incorrect. Redo setup.";

// clang-format off
const FieldCase kFieldCases[] = {
    {"NumberOverRangeRestoresTheLoadedValue", 1, 30, "Text1", "30001", false, {kNumberRange}, "100", false},
    {"NumberZeroPassesTypingNotLeaving", 1, 30, "Text1", "0", true, {kNumberRange}, "0", true},
    {"NumberTypedIsKept", 1, 30, "Text1", "250", true, {}, "250", false},
    {"EmptyMinutesRestoreOnLeaving", 1, 30, "Text2", "", true, {}, "1", false},
    {"SecondsOverRange", 1, 30, "Text3", "60", false, {kSecondRange}, "30", false},
    {"ZeroSamplingTimeLeavingMinutes", 1, 0, "Text2", "0", true, {kSetupIncorrect}, "0", true},
    {"ZeroSamplingTimeLeavingSeconds", 0, 30, "Text3", "0", true, {kSetupIncorrect}, "0", true},
    {"KFactorOverRangeRestoresTheLoadedValue", 1, 30, "Text9", "0.01", false, {kKFactorRange}, "0.0012", false},
    {"KFactorZeroPassesTypingNotLeaving", 1, 30, "Text9", "0", true, {kKFactorRange}, "0", true},
    {"KFactorTypedIsKept", 1, 30, "Text9", "0.0025", true, {}, "0.0025", false},
};
// clang-format on

INSTANTIATE_TEST_SUITE_P(Boxes, TarveloSettingFields, ::testing::ValuesIn(kFieldCases),
                         [](const auto& info) { return std::string(info.param.name); });

// The 0 passes the check made while typing, and the click comes while the box still has the focus,
// so the send has to stop on it. Comparing with a list of one also rules out a second message.
TEST_F(TarveloSettingWindow, RefusedEntryIsNotSentByAClick)
{
    open();
    type(box("Text1"), QStringLiteral("0"));
    control<QPushButton>("Command1")->click();
    // The range message and no "It completed.".
    EXPECT_EQ(env.messages.takeTexts(), QStringList{QString::fromUtf8(kNumberRange)});
    EXPECT_TRUE(box("Text1")->hasFocus());
}

// Each case brings its own date for the clock, so that an impossible date can be told from one
// that is merely past.
struct StartDateCase {
    const char* date;
    QDate today;
    const char* message;  // nullptr: none
};

// The leap day cases put today in January of the same year, so none of them is refused for being
// past. 2000 is divisible by 400 and has a leap day; 2100 is divisible by 100 but not by 400 and
// has none. Today itself is accepted and the day before is not, while dashes are refused even for
// a later date.
TEST_F(TarveloSettingWindow, StartDateChecksOnLeaving)
{
    const StartDateCase cases[] = {
        {"2024/02/29", QDate(2024, 1, 10), nullptr},
        {"2000/02/29", QDate(2000, 1, 10), nullptr},
        {"2025/02/29", QDate(2025, 1, 10), kSetupIncorrect},
        {"2100/02/29", QDate(2100, 1, 10), kSetupIncorrect},
        {"2025/13/01", QDate(2025, 5, 17), kSetupIncorrect},
        {"2025/05/17", QDate(2025, 5, 17), nullptr},
        {"2025/05/16", QDate(2025, 5, 17), "Start date is invalid."},
        {"2025-05-20", QDate(2025, 5, 17), kSetupIncorrect},
    };
    for (const StartDateCase& c : cases) {
        SCOPED_TRACE(c.date);
        // Set before open(), which loads the date conventions and shows the clock.
        env.clock.set(QDateTime(c.today, QTime(9, 0)));
        open();
        type(box("Text4"), QLatin1String(c.date));
        // The state follows the typing at once, before any check on leaving, so a refused date is
        // in the state too.
        EXPECT_EQ(env.state.DustMeasureStartDate, QLatin1String(c.date));
        leave(box("Text4"));
        const QStringList expected = c.message ? QStringList{QString::fromUtf8(c.message)} : QStringList{};
        WaitUntil([&] { return env.messages.pending() >= expected.size(); }, 2000);
        EXPECT_EQ(env.messages.takeTexts(), expected);
        // The date stays as typed and the focus moves on.
        EXPECT_EQ(env.state.DustMeasureStartDate, QLatin1String(c.date));
        EXPECT_FALSE(box("Text4")->hasFocus());
        window->close();
        // The old window must be gone before the next round opens another on the same state and
        // link.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
}

// A program the instrument could never run, reached past the boxes' own checks: the date box
// lets the focus go after its message, and a start time is only ever chosen from the lists. Send
// checks the whole program again and sends nothing.
struct UnsendableProgramCase {
    const char* name;
    const char* date;  // typed into the date box and left; nullptr: the loaded date, today
    int startMinute;   // of 13 o'clock, chosen in its list; the clock reads 13:45:07
    const char* leaveMessage;
    const char* sendMessage;
};

void PrintTo(const UnsendableProgramCase& c, std::ostream* os)
{
    *os << c.name;
}

// Each case has one fault only. The three bad dates use minute 50, which is later than the clock's
// 13:45:07, and the early start time of 13:40 uses the valid loaded date.
class TarveloSettingUnsendableProgram : public TarveloSettingWindow,
                                        public ::testing::WithParamInterface<UnsendableProgramCase> {};

TEST_P(TarveloSettingUnsendableProgram, IsRefusedBySendWithNothingOnTheLine)
{
    const UnsendableProgramCase& c = GetParam();
    attachSimulator();
    open();
    if (c.date) {
        type(box("Text4"), QLatin1String(c.date));
        leave(box("Text4"));
        // Waits for the message of the date box and takes it, so that the comparison after the
        // click sees just what the send reports.
        ASSERT_TRUE(WaitUntil([&] { return env.messages.pending() == 1; }, 2000));
        EXPECT_EQ(env.messages.takeTexts(), QStringList{QString::fromUtf8(c.leaveMessage)});
    }
    control<QComboBox>("Combo2")->setCurrentIndex(c.startMinute);
    emit control<QComboBox>("Combo2")->activated(c.startMinute);

    control<QPushButton>("Command1")->click();
    EXPECT_EQ(env.messages.takeTexts(), QStringList{QString::fromUtf8(c.sendMessage)});
    // On failure the commands that did get through are printed, joined by spaces.
    EXPECT_TRUE(simulator->received().isEmpty()) << simulator->received().join(u' ').toStdString();
    EXPECT_TRUE(control<QPushButton>("Command6")->isEnabled()) << "the window is not left busy";
}

INSTANTIATE_TEST_SUITE_P(
    Programs, TarveloSettingUnsendableProgram,
    ::testing::Values(UnsendableProgramCase{"MonthThirteen", "2025/13/01", 50, kSetupIncorrect, kSetupIncorrect},
                      UnsendableProgramCase{"ThirtiethOfFebruary", "2025/02/30", 50, kSetupIncorrect, kSetupIncorrect},
                      UnsendableProgramCase{"Yesterday", "2025/05/16", 50, "Start date is invalid.",
                                            "Start date is invalid."},
                      UnsendableProgramCase{"EarlierToday", nullptr, 40, nullptr, "Start time is invalid."}),
    [](const auto& info) { return std::string(info.param.name); });

// Every impossible date is refused in every layout of the systems users have, on leaving the box and
// again at Send, where nothing goes to the instrument. The layouts without leading zeros (M/d/yyyy,
// yyyy/M/d, d.M.yyyy) have month and day fields of one or two digits.
struct CalendarDate {
    const char* name;
    int year, month, day;
    bool valid;
};

constexpr CalendarDate kCalendarDates[] = {
    {"MonthThirteen", 2028, 13, 1, false},
    {"MonthZero", 2028, 0, 10, false},
    {"ThirtiethOfFebruary", 2028, 2, 30, false},
    {"TwentyNinthOfFebruaryOfACommonYear", 2027, 2, 29, false},
    {"DayThirtyTwo", 2028, 12, 32, false},
    {"DayZero", 2028, 12, 0, false},
    {"LeapDay", 2028, 2, 29, true},
};

// The date as a user of that layout types it, also where it names no day.
QString TypedInLayout(const QString& picture, const CalendarDate& date)
{
    QString text;
    for (qsizetype i = 0; i < picture.size();) {
        const QChar c = picture[i];
        qsizetype run = 1;
        while (i + run < picture.size() && picture[i + run] == c) ++run;
        const int value = c == u'y' ? date.year : c == u'M' ? date.month : c == u'd' ? date.day : -1;
        if (value < 0)
            text += picture.mid(i, run);
        else
            text += QStringLiteral("%1").arg(value, c == u'y' ? 4 : run >= 2 ? 2 : 1, 10, QLatin1Char('0'));
        i += run;
    }
    return text;
}

class TarveloSettingDateLayouts : public TarveloSettingWindow, public ::testing::WithParamInterface<const char*> {};

TEST_P(TarveloSettingDateLayouts, RefuseEveryImpossibleDateOnLeavingAndAtSend)
{
    env.locale.setSettings(RegionalSettingsFor(QLocale(QString::fromLatin1(GetParam()))));
    env.clock.set(QDateTime(QDate(2027, 1, 10), QTime(9, 0)));
    attachSimulator();
    for (const CalendarDate& date : kCalendarDates) {
        const QString typed = TypedInLayout(env.locale.settings().shortDateFormat, date);
        SCOPED_TRACE(::testing::Message() << date.name << " " << typed.toStdString());
        open();
        type(box("Text4"), typed);
        ASSERT_EQ(env.state.DustMeasureStartDate, typed) << "the box takes the whole date";
        leave(box("Text4"));
        const QStringList refused = date.valid ? QStringList{} : QStringList{QString::fromUtf8(kSetupIncorrect)};
        WaitUntil([&] { return env.messages.pending() >= refused.size(); }, 2000);
        EXPECT_EQ(env.messages.takeTexts(), refused) << "on leaving the box";

        const qsizetype sentBefore = simulator->received().size();
        clickAndFinish("Command1");
        if (date.valid) {
            EXPECT_EQ(env.messages.takeTexts(), QStringList{QStringLiteral("It completed.")});
            EXPECT_EQ(simulator->received().mid(sentBefore),
                      kResynchronising + QStringList{QStringLiteral("P2028/02/29;13:50:00;01:30;00100")});
        } else {
            EXPECT_EQ(env.messages.takeTexts(), refused) << "at Send";
            EXPECT_EQ(simulator->received().size(), sentBefore) << simulator->received().join(u' ').toStdString();
            EXPECT_TRUE(box("Text4")->hasFocus()) << "Send puts the focus back into the date box";
        }
        window->close();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
}

INSTANTIATE_TEST_SUITE_P(Systems, TarveloSettingDateLayouts,
                         ::testing::Values("en_US", "de_DE", "ja_JP", "zh_CN", "fi_FI"));

TEST_F(TarveloSettingWindow, StartThisVerySecondIsStillSent)
{
    attachSimulator();
    env.state.DustMeasureStartTime = QStringLiteral("13:45:07");
    open();
    clickAndFinish("Command1");
    EXPECT_EQ(env.messages.takeTexts(), QStringList{QStringLiteral("It completed.")});
    EXPECT_EQ(simulator->received(),
              kResynchronising + QStringList{QStringLiteral("P2025/05/17;13:45:07;01:30;00100")});
}

// ---- Program files --------------------------------------------------------------------------

TEST_F(TarveloSettingWindow, ProgramFileRoundTripThroughTheFileMenu)
{
    open();
    const QString path = env.path(QStringLiteral("program.ini"));
    // The answer is queued before the menu action, which asks for the file name as it runs.
    env.fileDialogs.chooseNext(path);
    control<QAction>("MenuSave")->trigger();
    ASSERT_FALSE(test::ReadAll(path).isEmpty());

    // Moves the number and the hour away from what was saved; otherwise reading the file back
    // would prove nothing.
    type(box("Text1"), QStringLiteral("250"));
    control<QComboBox>("Combo1")->setCurrentIndex(9);
    emit control<QComboBox>("Combo1")->activated(9);
    ASSERT_EQ(env.state.DustMeasureStartTime, QStringLiteral("09:50:00"));

    env.fileDialogs.chooseNext(std::nullopt);  // a cancelled dialog changes nothing
    control<QAction>("MenuOpen")->trigger();
    EXPECT_EQ(box("Text1")->text(), QStringLiteral("250"));

    env.fileDialogs.chooseNext(path);
    control<QAction>("MenuOpen")->trigger();
    EXPECT_EQ(box("Text1")->text(), QStringLiteral("100"));
    EXPECT_EQ(env.state.DustMeasureNumber, 100);
    EXPECT_EQ(env.state.DustMeasureStartTime, QStringLiteral("13:50:00"));
    EXPECT_EQ(control<QComboBox>("Combo1")->currentText(), QStringLiteral("13"));

    const QList<FileDialogRequest>& requests = env.fileDialogs.requests();
    // Three dialogs were asked for: the save, the cancelled open and the open that read the file.
    // The cancelled one still counts as a request.
    ASSERT_EQ(requests.size(), 3);
    EXPECT_EQ(requests[0].mode, FileDialogRequest::Mode::Save);
    EXPECT_EQ(requests[2].mode, FileDialogRequest::Mode::Open);
    for (const FileDialogRequest& request : requests) {
        EXPECT_EQ(request.filter, QStringLiteral("All Files (*.*)|*.*|Data FILE (*.ini)|*.ini|"));
        // The filter holds two pairs, so 2 is the second one, counted from one: the ini files.
        EXPECT_EQ(request.selectedFilter, 2);
        EXPECT_EQ(request.initialFolder, env.state.DefaultFolder);
    }
}

// ---- Debug mode -----------------------------------------------------------------------------

TEST_F(TarveloSettingWindow, DebugModeAnswersAtOnceAndWritesNothing)
{
    attachSimulator();
    env.state.ProgMode = kFalse;
    open();
    EXPECT_FALSE(port.PortOpen());

    clickAndFinish("Command1");
    EXPECT_EQ(env.messages.takeTexts(), QStringList{QStringLiteral("It completed.")});
    clickAndFinish("Command5");
    clickAndFinish("Command3");
    EXPECT_EQ(env.messages.pending(), 0);

    // The instrument time box follows the computer's clock.
    control<QTabWidget>("SSTab1")->setCurrentIndex(1);
    env.clock.advanceSeconds(3);
    EXPECT_TRUE(WaitUntil([&] { return box("Text8")->text() == QLatin1String("13:45:10"); }, 5000));
    EXPECT_EQ(box("Text6")->text(), QStringLiteral("13:45:10"));

    EXPECT_FALSE(port.PortOpen());
    EXPECT_TRUE(simulator->received().isEmpty());
}

// ---- Run mode against the simulator ---------------------------------------------------------

TEST_F(TarveloSettingWindow, ProgramReachesTheInstrumentExactly)
{
    attachSimulator();
    open();
    ASSERT_TRUE(port.PortOpen());

    // What the window looks like while the exchange waits.
    std::optional<bool> tabsEnabled, closeEnabled, menuEnabled;
    std::optional<Qt::CursorShape> cursor;
    QTimer probe;
    QObject::connect(&probe, &QTimer::timeout, [&] {
        if (!link.Waiting() || tabsEnabled) return;
        tabsEnabled = control<QTabWidget>("SSTab1")->isEnabled();
        closeEnabled = control<QPushButton>("Command6")->isEnabled();
        menuEnabled = control<QMenu>("MenuFile")->menuAction()->isEnabled();
        if (const QCursor* c = QApplication::overrideCursor()) cursor = c->shape();
    });
    probe.start(10);
    clickAndFinish("Command1");
    probe.stop();

    EXPECT_EQ(env.messages.takeTexts(), QStringList{QStringLiteral("It completed.")});
    EXPECT_EQ(simulator->received(),
              kResynchronising + QStringList{QStringLiteral("P2025/05/17;13:50:00;01:30;00100")});
    EXPECT_EQ(tabsEnabled, false);
    EXPECT_EQ(closeEnabled, false);
    EXPECT_EQ(menuEnabled, false);
    EXPECT_EQ(cursor, Qt::BusyCursor);
    EXPECT_TRUE(control<QTabWidget>("SSTab1")->isEnabled());
    EXPECT_TRUE(control<QPushButton>("Command6")->isEnabled());
    EXPECT_EQ(QApplication::overrideCursor(), nullptr);
}

TEST_F(TarveloSettingWindow, PortMissingAtLoadMakesSendALinkError)
{
    env.state.ProgMode = kTrue;
    env.state.RsPort = QStringLiteral("COM9");
    const PortOverride unplugged(kInstrumentPort, env.path(QStringLiteral("unplugged")));
    open();
    EXPECT_EQ(env.messages.takeTexts(), QStringList{QStringLiteral("COM9 is not used.")});
    // Send tries the port again, without a second message of its own; the link error says why.
    clickAndFinish("Command1");
    const QStringList shown = env.messages.takeTexts();
    ASSERT_EQ(shown.size(), 1);
    EXPECT_TRUE(shown[0].startsWith(QStringLiteral("RS232C ERROR.\nCOM9 cannot be opened: ")))
        << shown[0].toStdString();
    // A port that never opened is no instrument failure: nothing is logged.
    EXPECT_TRUE(errorLog().isEmpty());
}

TEST_F(TarveloSettingWindow, MalformedStartTimeIsNotSent)
{
    attachSimulator();
    env.state.DustMeasureStartTime = QStringLiteral("ab:c:");  // from a damaged program file
    open();
    clickAndFinish("Command1");
    EXPECT_EQ(env.messages.takeTexts(), QStringList{QString::fromUtf8(kSetupIncorrect)});
    EXPECT_TRUE(simulator->received().isEmpty());
}

TEST_F(TarveloSettingWindow, ClockIsSetFromTheComputerClock)
{
    attachSimulator();
    open();
    control<QTabWidget>("SSTab1")->setCurrentIndex(1);
    clickAndFinish("Command3");
    EXPECT_EQ(env.messages.pending(), 0);
    EXPECT_TRUE(simulator->received().contains(QStringLiteral("T2025;05;17;13;45;07")));
    // The clock display runs again.
    EXPECT_TRUE(control<QTimer>("Timer1")->isActive());
}

class TarveloSettingKFactor : public TarveloSettingWindow, public ::testing::WithParamInterface<QLocale::Language> {};

TEST_P(TarveloSettingKFactor, SentWithAFullStopWhateverTheLocale)
{
    const QLocale saved;
    QLocale::setDefault(QLocale(GetParam()));
    attachSimulator();
    open();
    clickAndFinish("Command5");
    QLocale::setDefault(saved);
    EXPECT_EQ(env.messages.pending(), 0);
    EXPECT_EQ(simulator->received(), kResynchronising + QStringList{QStringLiteral("E1.2")});
}

INSTANTIATE_TEST_SUITE_P(Locales, TarveloSettingKFactor, ::testing::Values(QLocale::English, QLocale::German),
                         [](const auto& info) { return QLocale::languageToString(info.param).toStdString(); });

TEST_F(TarveloSettingWindow, InstrumentClockShownOnTheClockTab)
{
    // A year far from the computer's 2025 shows that the boxes hold the instrument's answer and
    // not the local clock.
    attachSimulator({QStringLiteral("--clock"), QStringLiteral("2030/01/02 03:04:05")});
    open();
    control<QTabWidget>("SSTab1")->setCurrentIndex(1);
    EXPECT_TRUE(WaitUntil([&] { return box("Text7")->text() == QLatin1String("2030/01/02"); }, 5000));
    // Seconds are left out of the comparison, as time can pass before the read.
    EXPECT_TRUE(box("Text8")->text().startsWith(QLatin1String("03:04:")));
    EXPECT_TRUE(simulator->received().contains(QStringLiteral("M")));

    // Leaving the tab stops the reads.
    control<QTabWidget>("SSTab1")->setCurrentIndex(0);
    EXPECT_FALSE(control<QTimer>("Timer1")->isActive());
}

TEST_F(TarveloSettingWindow, ClockSendDuringAClockReadWaitsForIt)
{
    attachSimulator();
    open();
    control<QTabWidget>("SSTab1")->setCurrentIndex(1);
    // The click comes while a clock read waits; a second wait inside it would be reported by the
    // link and fail the test.
    bool clicked = false;
    QTimer clicker;
    QObject::connect(&clicker, &QTimer::timeout, [&] {
        if (clicked || !link.Waiting()) return;
        clicked = true;
        control<QPushButton>("Command3")->click();
    });
    clicker.start(10);
    EXPECT_TRUE(
        WaitUntil([&] { return simulator->received().contains(QStringLiteral("T2025;05;17;13;45;07")); }, kExchangeMs));
    clicker.stop();
    EXPECT_TRUE(clicked);
    // The send ends as a good one does: the clock display runs again and nothing is shown.
    EXPECT_TRUE(WaitUntil([&] { return !link.exchanges().isRunning(); }, kExchangeMs));
    EXPECT_TRUE(control<QTimer>("Timer1")->isActive());
    EXPECT_EQ(env.messages.pending(), 0);
}

TEST_F(TarveloSettingWindow, SilentInstrumentGivesTheLinkErrorAndLogsEachCommand)
{
    attachSimulator({QStringLiteral("--silent")});
    open();
    const struct {
        const char* button;
        const char* logName;
        const char* acknowledgement;
    } commands[] = {{"Command1", "P Command", "AP"}, {"Command3", "T Command", "AT"}, {"Command5", "E Command", "AE"}};
    for (const auto& c : commands) {
        SCOPED_TRACE(c.button);
        clickAndFinish(c.button);
        EXPECT_EQ(env.messages.takeTexts(),
                  QStringList{QStringLiteral("RS232C ERROR.\nCOM9: no answer \"%1\" from the instrument in time.")
                                  .arg(QLatin1String(c.acknowledgement))});
        EXPECT_TRUE(errorLog().contains(QByteArray(",") + c.logName + ",, 3\r\n"));
        EXPECT_TRUE(control<QTabWidget>("SSTab1")->isEnabled());
        EXPECT_TRUE(control<QPushButton>("Command6")->isEnabled());
        EXPECT_EQ(QApplication::overrideCursor(), nullptr);
    }
    // A failed "T" leaves the clock display stopped.
    EXPECT_FALSE(control<QTimer>("Timer1")->isActive());

    // The clock reads empty the instrument boxes and log each failure, showing nothing.
    control<QTabWidget>("SSTab1")->setCurrentIndex(1);
    EXPECT_TRUE(WaitUntil([&] { return errorLog().contains(",M Command,, 3\r\n"); }, kExchangeMs));
    EXPECT_TRUE(WaitUntil([&] { return box("Text7")->text().isEmpty() && box("Text8")->text().isEmpty(); }, 2000));
    EXPECT_EQ(env.messages.pending(), 0);
}

TEST_F(TarveloSettingWindow, ClockLineInPiecesIsNotAccepted)
{
    // The acknowledgement comes whole; the clock line after it only in pieces, too late for one read.
    attachSimulator({QStringLiteral("--split"), QStringLiteral("8:400")});
    open();
    control<QTabWidget>("SSTab1")->setCurrentIndex(1);
    // The entry ends in 100 here, where an instrument that says nothing gives 3, so the log tells
    // an incomplete answer from silence.
    EXPECT_TRUE(WaitUntil([&] { return errorLog().contains(",M Command,, 100\r\n"); }, kExchangeMs));
    EXPECT_TRUE(box("Text7")->text().isEmpty());
    EXPECT_TRUE(box("Text8")->text().isEmpty());
}

// A close while an exchange waits ends the wait at once: the window does not sit out the two
// seconds before the answer to "P" is read, nor the "N" exchange after a missing answer, and shows
// no link error after the user asked to close.
TEST_F(TarveloSettingWindow, ClosingDuringAnExchangeEndsItAtOnceWithoutAMessage)
{
    attachSimulator({QStringLiteral("--ignore"), QStringLiteral("P")});
    open();
    ASSERT_TRUE(port.PortOpen());
    const QString program = QStringLiteral("P2025/05/17;13:50:00;01:30;00100");
    QElapsedTimer sinceClose;
    QTimer closer;
    QObject::connect(&closer, &QTimer::timeout, [&] {
        if (sinceClose.isValid() || !simulator->received().contains(program)) return;
        sinceClose.start();
        window->close();
    });
    closer.start(10);
    control<QPushButton>("Command1")->click();
    EXPECT_TRUE(WaitUntil([&] { return window.isNull(); }, kExchangeMs));
    closer.stop();
    ASSERT_TRUE(sinceClose.isValid());
    EXPECT_LT(sinceClose.elapsed(), 1000) << "the two-second wait for \"AP\" went on after the close";
    EXPECT_EQ(env.messages.takeTexts(), QStringList{});
    EXPECT_EQ(simulator->received(), kResynchronising + QStringList{program});
    EXPECT_TRUE(errorLog().isEmpty());
    EXPECT_FALSE(port.PortOpen());
    EXPECT_TRUE(mainWindow.isEnabled());
    EXPECT_EQ(env.state.ActiveDialogHandle, 0);
}

// The adapter unplugged while the window is open and plugged in again: the simulator stops and a
// new one starts on the same device path. Send then opens the port afresh.
TEST_F(TarveloSettingWindow, AnAdapterPluggedInAgainIsOpenedAfreshBySend)
{
    const QString line = env.path(QStringLiteral("adapter"));
    const PortOverride adapter(kInstrumentPort, line);
    simulator = std::make_unique<SimulatorOnPort>(env.state, QStringList{}, kInstrumentPort, line);
    ASSERT_TRUE(simulator->ready()) << simulator->failure().toStdString();
    open();
    ASSERT_TRUE(port.PortOpen());

    simulator.reset();
    clickAndFinish("Command5");
    const QStringList unplugged = env.messages.takeTexts();
    ASSERT_EQ(unplugged.size(), 1);
    EXPECT_TRUE(unplugged[0].startsWith(QStringLiteral("RS232C ERROR.\nCOM9 cannot be opened: ")))
        << unplugged[0].toStdString();

    simulator = std::make_unique<SimulatorOnPort>(env.state, QStringList{}, kInstrumentPort, line);
    ASSERT_TRUE(simulator->ready()) << simulator->failure().toStdString();
    clickAndFinish("Command1");
    EXPECT_EQ(env.messages.takeTexts(), QStringList{QStringLiteral("It completed.")});
    EXPECT_EQ(simulator->received(),
              kResynchronising + QStringList{QStringLiteral("P2025/05/17;13:50:00;01:30;00100")});
    clickAndFinish("Command5");
    EXPECT_EQ(env.messages.pending(), 0);
    EXPECT_EQ(simulator->received().last(), QStringLiteral("E1.2")) << "once per open is enough";
}

// The program ended during a run-mode measurement and the instrument, never told to stop, still
// streams records when the window opens. Its first exchange stops the stream first, so neither the
// program nor the clock reads record bytes as their answer.
TEST_F(TarveloSettingWindow, AnInstrumentStillStreamingIsStoppedBeforeTheFirstExchange)
{
    attachSimulator({QStringLiteral("--clock"), QStringLiteral("2030/01/02 03:04:05")});
    {
        SerialPort interrupted;
        ASSERT_TRUE(OpenPort(env.state, env.platform, interrupted));
        ASSERT_TRUE(interrupted.Output("D0001\r\n"));
        ASSERT_TRUE(simulator->waitFor("TX", QStringLiteral(";")));
    }
    open();
    clickAndFinish("Command1");
    EXPECT_EQ(env.messages.takeTexts(), QStringList{QStringLiteral("It completed.")});
    EXPECT_EQ(simulator->received(), QStringList{QStringLiteral("D0001")} + kResynchronising +
                                         QStringList{QStringLiteral("P2025/05/17;13:50:00;01:30;00100")});

    control<QTabWidget>("SSTab1")->setCurrentIndex(1);
    EXPECT_TRUE(WaitUntil([&] { return box("Text7")->text() == QLatin1String("2030/01/02"); }, kExchangeMs));
    EXPECT_TRUE(errorLog().isEmpty()) << errorLog().toStdString();
}

}  // namespace
}  // namespace tarvelo
