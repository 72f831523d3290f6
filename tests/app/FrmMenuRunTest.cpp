/*
 * These tests run the main window against a simulated instrument on COM1 and check both sides: the
 * table, lamps and messages in the window, and the commands the instrument received. A normal run
 * sends N first, then D0001 to start the output, and N again to stop it. Around that sequence the
 * tests place a lost line, a close while waiting, unusable alarm values and a change of mode in
 * the middle of a run. A test calls startInstrument() before it starts measuring, because that
 * also sets the alarm values and the time base.
 */
#include "FrmMenuFixture.h"

#include "dialogs/FrmOption.h"
#include "files/SettingsFile.h"
#include "link/InstrumentLink.h"
#include "link/RS232C.h"
#include "views/LiveView.h"
#include "measure/MeasurementTableModel.h"
#include "chart/Chart.h"
#include "platform/SerialPort.h"
#include "support/QtPrinters.h"
#include "support/InstrumentPort.h"

#include <QApplication>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTabBar>
#include <QTabWidget>
#include <QTest>
#include <QTimer>

#include <functional>

namespace tarvelo {
namespace {

using test::WaitFor;
using State = LiveMeasurement::State;

// The main window in run mode with COM1 on the simulated instrument, which sends a record every
// 100 ms; a tenth of a second stands for a second of the sampling interval to match.
class FrmMenuRunTest : public test::FrmMenuFixture {
public:
    // The faults are extra simulator options appended to the normal ones. As the helper can fail
    // fatally, callers wrap it in ASSERT_NO_FATAL_FAILURE.
    void startInstrument(const QStringList& faults = {})
    {
        instrument = std::make_unique<test::SimulatorOnPort>(
            env.state, QStringList{QStringLiteral("--time-scale"), QStringLiteral("0.1"), QStringLiteral("--profile"),
                                   QStringLiteral("constant:0.2")} +
                           faults);
        ASSERT_TRUE(instrument->ready()) << instrument->failure().toStdString();
        // The constant 0.2 lies above all three values, and they rise from TWA to C, the order a
        // start insists on.
        env.state.TWA_Alarm = 0.05;
        env.state.STEL_Alarm = 0.08;
        env.state.C_Alarm = 0.15;
        window->measurement().setTimeBaseForTesting(100);
    }

    // Allows twice the usual 15 seconds, since these runs go through a port and a simulator. It
    // returns false on a timeout, so callers assert the result.
    bool waitIdle()
    {
        return WaitFor([this] { return window->measurement().state() == State::Idle; }, 30000);
    }

    // The same button starts and ends a measurement; its caption tells which of the two a click
    // does.
    QPushButton* command1() const { return child<QPushButton>("Command1"); }

    // Kept in the fixture so that the simulator outlives startInstrument() and serves the port for
    // the whole test.
    std::unique_ptr<test::SimulatorOnPort> instrument;
};

TEST_F(FrmMenuRunTest, MeasuresFromTheInstrumentAndStopsItsOutputAtTheEnd)
{
    ASSERT_NO_FATAL_FAILURE(startInstrument());
    env.state.MeasureNumber = 3;
    command1()->click();
    ASSERT_TRUE(waitIdle());

    EXPECT_EQ(env.messages.pending(), 0);
    const QStringList received = instrument->received();
    ASSERT_GE(received.size(), 3);
    EXPECT_EQ(received.first(), QStringLiteral("N")) << "the instrument is brought to a known state first";
    // An index of at least 1 also rules out -1, which would mean that the start command never
    // arrived.
    const qsizetype start = received.indexOf(QStringLiteral("D0001"));
    ASSERT_GE(start, 1) << received.join(u' ').toStdString();
    // The search begins after the start command, otherwise the N from the beginning of the run
    // would satisfy it.
    EXPECT_TRUE(received.mid(start + 1).contains(QStringLiteral("N"))) << "the end stops the output";

    const MeasurementTableModel& rows = window->view().tableModel();
    EXPECT_EQ(env.state.Table.DataCount, 3);
    // Table rows and the arrays of samples both count from 1, so the same index fits both.
    for (int row = 1; row <= 3; ++row) {
        SCOPED_TRACE(row);
        EXPECT_EQ(rows.cellText(row, 1).size(), 8) << "a time of day hh:mm:ss";
        EXPECT_EQ(rows.cellText(row, 3), QStringLiteral("0.2"));
        // The table of samples keeps the K-factor as the text of the instrument's record; the
        // division by 1000 comes when a file or report is written.
        EXPECT_EQ(env.state.Table.KFactorData[row], QStringLiteral("1.2"));
    }
    EXPECT_EQ(env.state.DataPresent, 1);
    EXPECT_EQ(command1()->text(), QStringLiteral("Measure Start"));
    // 0.2 mg/m3 is above the ceiling and the TWA alarm values.
    EXPECT_FALSE(child<QLabel>("Image1")->pixmap().isNull());
    EXPECT_FALSE(child<QLabel>("Image3")->pixmap().isNull());
}

// Records that end after the mass concentration carry no K-factor: the measurement is saved with
// an empty K-factor line and opens again.
TEST_F(FrmMenuRunTest, RecordsWithoutAKFactorAreSavedAndOpenAgain)
{
    ASSERT_NO_FATAL_FAILURE(startInstrument({QStringLiteral("--no-kfactor-field")}));
    env.state.MeasureNumber = 3;
    command1()->click();
    ASSERT_TRUE(waitIdle());
    ASSERT_EQ(env.state.Table.DataCount, 3);
    EXPECT_TRUE(env.state.Table.KFactorData[1].isEmpty());

    const QString file = env.path(QStringLiteral("no-k.csv"));
    env.fileDialogs.chooseNext(file);
    EXPECT_TRUE(window->SaveCommand());
    EXPECT_EQ(env.messages.pending(), 0);
    EXPECT_EQ(env.state.DataSaved, 1);
    // Index 3 is the fourth line of the file. Lines end in CR LF, so splitting at LF leaves the CR
    // at the end of each piece.
    EXPECT_EQ(test::ReadAll(file).split('\n').value(3), QByteArray("K Factor,\r"));

    // The masses are copied before the file is opened, because opening fills the same table again.
    const std::vector<double> mass = env.state.Table.MassCData;
    env.fileDialogs.chooseNext(file);
    window->OpenCommand();
    EXPECT_EQ(env.messages.pending(), 0);
    EXPECT_EQ(env.state.Table.MassCData, mass);
    EXPECT_EQ(window->chart().pointCount(LiveView::kMassSeries), 3);
}

TEST_F(FrmMenuRunTest, UnpluggedLineIsALinkErrorThatKeepsTheSamples)
{
    ASSERT_NO_FATAL_FAILURE(startInstrument({QStringLiteral("--unplug-after"), QStringLiteral("3")}));
    // Far more samples than the three records the simulator sends before it drops the line, so the
    // run can only end through the error.
    env.state.MeasureNumber = 50;
    command1()->click();
    ASSERT_TRUE(waitIdle());

    EXPECT_EQ(
        env.messages.takeTexts(),
        QStringList{QStringLiteral("RS232C ERROR.\nCOM1: the port was lost (adapter unplugged or cable pulled).")});
    // The last record can go down with the line, as it does when a cable is pulled.
    const qint32 kept = env.state.Table.DataCount;
    EXPECT_GE(kept, 2);
    EXPECT_LE(kept, 3);
    // Whichever count came out, the table and the counter of completed samples must agree on it.
    EXPECT_EQ(kept, window->measurement().counters().CompletedSamples);
    for (int row = 1; row <= kept; ++row)
        EXPECT_EQ(window->view().tableModel().cellText(row, 3), QStringLiteral("0.2"));
    EXPECT_EQ(env.state.DataPresent, 1);
    EXPECT_EQ(command1()->text(), QStringLiteral("Measure Start"));
    // A run that ends in an error has to release the locked controls just as a normal end does.
    EXPECT_TRUE(child<QWidget>("Text1")->isEnabled());
}

}  // namespace
}  // namespace tarvelo

namespace tarvelo {
namespace {

TEST_F(FrmMenuRunTest, ClosingWhileTheCycleWaitsEndsWithoutAWordToTheInstrument)
{
    // The simulator ignores the start command and so sends no records, which holds the first cycle
    // in its wait.
    ASSERT_NO_FATAL_FAILURE(startInstrument({QStringLiteral("--ignore"), QStringLiteral("D")}));
    env.state.MeasureNumber = 10;
    command1()->click();
    // Closing earlier than this would test a start that had not reached the instrument yet.
    ASSERT_TRUE(instrument->waitFor("RX", QStringLiteral("D0001")));
    int shutDowns = 0;
    QObject::connect(window.get(), &FrmMenu::shutDown, [&] { ++shutDowns; });
    // The close arrives while the first cycle waits for a record that never comes.
    QTimer::singleShot(300, window.get(), [this] { window->close(); });
    // The window shuts down only after the waiting cycle has ended, so the signal is awaited
    // rather than expected right after close().
    ASSERT_TRUE(WaitFor([&] { return shutDowns == 1; }, 10000));
    EXPECT_EQ(env.messages.pending(), 0);
    // D0001 as the last entry shows that the N which ends a normal run was left out here.
    EXPECT_EQ(instrument->received().last(), QStringLiteral("D0001")) << "no stop command after the start";
}

}  // namespace
}  // namespace tarvelo

namespace tarvelo {
namespace {

// The lower limit is 0.001, so an alarm value of 0 falls outside the range and brings up this
// message.
const QString kAlarmRange = QStringLiteral("It is over the setting range. Redo setup.(0.001-10)");

// An alarm value of 0 reaches a start, each way a user gets there; nothing may go to the
// instrument, and the box with the value gets the focus.
struct UnusableAlarmCase {
    const char* name;
    // Brings the window to an alarm value of 0 and then starts the measurement. It takes the
    // fixture because it types into controls, and in one case replaces the window.
    std::function<void(FrmMenuRunTest&)> start;
};

// GoogleTest finds this overload by its name and prints the case with it; without it a failure
// would show the raw bytes of the struct.
void PrintTo(const UnusableAlarmCase& c, std::ostream* os)
{
    *os << c.name;
}

class FrmMenuUnusableAlarmTest : public FrmMenuRunTest, public ::testing::WithParamInterface<UnusableAlarmCase> {};

// Types 0 into the TWA box, which keeps the focus.
void TypeZeroIntoTheTwaBox(FrmMenuRunTest& t)
{
    // The box has to have the real keyboard focus, as the cases are about what happens when a
    // start comes while the user is still in it. Hence the window is activated and the focus
    // awaited before typing.
    auto* box = t.child<QLineEdit>("Text1");
    t.window->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(t.window.get()));
    box->setFocus();
    ASSERT_TRUE(WaitFor([box] { return box->hasFocus(); }));
    box->selectAll();
    QTest::keyClicks(box, QStringLiteral("0"));
    // The value reaches the state with the keystroke, before the box loses the focus.
    ASSERT_EQ(t.env.state.TWA_Alarm, 0);
}

TEST_P(FrmMenuUnusableAlarmTest, StartsNothingAndSaysWhichValue)
{
    ASSERT_NO_FATAL_FAILURE(startInstrument());
    // The start step runs after startInstrument(), which would otherwise overwrite the 0 with
    // 0.05.
    ASSERT_NO_FATAL_FAILURE(GetParam().start(*this));

    // Both the box and the start can object to the value. The list must hold the text once, so a
    // second box on top of the first fails here.
    EXPECT_EQ(env.messages.takeTexts(), QStringList{kAlarmRange}) << "one message, from the start or the box";
    EXPECT_EQ(window->measurement().state(), State::Idle);
    EXPECT_TRUE(WaitFor([this] { return child<QLineEdit>("Text1")->hasFocus(); }));
    EXPECT_FALSE(window->link().port().PortOpen()) << "the port was never opened";
    EXPECT_EQ(instrument->received(), QStringList()) << "nothing was sent to the instrument";
}

INSTANTIATE_TEST_SUITE_P(Journeys, FrmMenuUnusableAlarmTest,
                         ::testing::Values(UnusableAlarmCase{"MenuItemWhileTheBoxHasTheFocus",
                                                             [](FrmMenuRunTest& t) {
                                                                 ASSERT_NO_FATAL_FAILURE(TypeZeroIntoTheTwaBox(t));
                                                                 t.action("MenuMeasureStart")->trigger();
                                                             }},
                                           UnusableAlarmCase{"ButtonClickedStraightFromTheBox",
                                                             [](FrmMenuRunTest& t) {
                                                                 ASSERT_NO_FATAL_FAILURE(TypeZeroIntoTheTwaBox(t));
                                                                 // A real mouse click moves the focus off the box
                                                                 // before the button acts, unlike click(), so the box
                                                                 // gets its chance to object first.
                                                                 QTest::mouseClick(t.command1(), Qt::LeftButton);
                                                             }},
                                           // What a settings file without the alarm keys leaves behind.
                                           UnusableAlarmCase{"SettingsFileWithoutAlarmValues",
                                                             [](FrmMenuRunTest& t) {
                                                                 ASSERT_TRUE(SaveSettings(t.env.state));
                                                                 const QString path = SettingsPath(t.env.state);
                                                                 QByteArray settings = test::ReadAll(path);
                                                                 // Cuts from the first alarm key up to the next
                                                                 // section heading, so the settings before and after
                                                                 // the gap stay as they were saved.
                                                                 settings.replace(settings.indexOf("TWA_Alarm="),
                                                                                  settings.indexOf("[Graph Setting]") -
                                                                                      settings.indexOf("TWA_Alarm="),
                                                                                  "");
                                                                 test::WriteAll(path, settings);
                                                                 // The program starts anew on that file.
                                                                 t.window.reset();
                                                                 const QString folder = t.env.state.AppPath;
                                                                 // The state is cleared in place, because the
                                                                 // simulator and the fixture go on using this same
                                                                 // object. Only the folder is put back, so that the
                                                                 // new window finds the edited file.
                                                                 t.env.state = ApplicationState{};
                                                                 t.env.state.AppPath = folder;
                                                                 t.window = std::make_unique<FrmMenu>(t.env.state,
                                                                                                      t.env.platform);
                                                                 t.window->show();
                                                                 ASSERT_EQ(t.env.state.TWA_Alarm, 0);
                                                                 // The new window must be in run mode, or the start
                                                                 // would not concern the instrument at all.
                                                                 ASSERT_EQ(t.env.state.ProgMode, kTrue);
                                                                 t.command1()->click();
                                                             }}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(FrmMenuRunTest, SwitchingToDebugDuringAMeasurementStillLetsThePortGo)
{
    ASSERT_NO_FATAL_FAILURE(startInstrument());
    env.state.MeasureNumber = 1000;
    command1()->click();
    // The mode may change only once the run is really under way in run mode, which the arrival of
    // the start command proves.
    ASSERT_TRUE(instrument->waitFor("RX", QStringLiteral("D0001")));

    // Options stay open to the user while measuring; the mode frame is behind the reveal key.
    action("MenuOption")->trigger();
    FrmOption* options = nullptr;
    for (QWidget* top : QApplication::topLevelWidgets())
        if (auto* found = qobject_cast<FrmOption*>(top); found && found->isVisible()) options = found;
    ASSERT_NE(options, nullptr);
    // Option4 is reached only after this key has been sent to the tab bar.
    QTest::keyClick(options->findChild<QTabWidget*>(QStringLiteral("SSTab1"))->tabBar(), FrmOption::kRevealKey);
    options->findChild<QRadioButton*>(QStringLiteral("Option4"))->click();
    options->findChild<QPushButton*>(QStringLiteral("Command1"))->click();
    ASSERT_EQ(env.state.ProgMode, kFalse);

    // The button still ends the running measurement. The stop has to follow the mode the run was
    // started in, not the ProgMode of the moment: going by the latter would skip the N and leave
    // the port open.
    command1()->click();
    ASSERT_TRUE(waitIdle());
    EXPECT_EQ(env.messages.pending(), 0);
    const QStringList received = instrument->received();
    EXPECT_TRUE(received.mid(received.indexOf(QStringLiteral("D0001"))).contains(QStringLiteral("N")))
        << "the run-mode measurement still stops the instrument's output";
    EXPECT_FALSE(window->link().port().PortOpen());
    EXPECT_TRUE(ProbePort(QStringLiteral("COM1"))) << "the port is free for the next user";
}

}  // namespace
}  // namespace tarvelo
