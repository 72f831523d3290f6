#include "app/FrmMenuFixture.h"

#include "i18n/Locale.h"
#include "instrument/FrmDataRead.h"
#include "instrument/FrmTarveloSetting.h"
#include "link/InstrumentLink.h"
#include "instrument/RecordGrid.h"
#include "views/LiveView.h"
#include "measure/RecoveryFile.h"
#include "support/DataFileTexts.h"
#include "support/QtPrinters.h"
#include "support/InstrumentPort.h"

#include <QApplication>
#include <QDir>
#include <QPointer>
#include <QPushButton>
#include <QRegularExpression>
#include <QTest>

#include <memory>

namespace tarvelo {
namespace {

using test::WaitFor;
using State = LiveMeasurement::State;

const QString& kLinkError = test::kLinkErrorText;
const QString kCompleted = QStringLiteral("It completed.");
// The first of the simulator's stored records, 120 samples.
const QString kFirstRecordFile = QStringLiteral("20250517 134500.csv");

// Where the fault meets the program.
enum class Target {
    LiveMeasurement,  // Measure Start in the main window, five samples; Measure End if the line stays quiet
    SettingSend,      // the three Send buttons of the instrument settings window: program, clock, K-factor
    Readout           // the readout window over the main window: the header list, then record 1
};

struct FaultCase {
    const char* name;
    Target target;
    QStringList simulator;  // the fault options
    bool userStops;         // live: Measure End once the start command is out
    // What the user saw, in order.
    QStringList messages;
    // What is kept: samples in the main window's table (live: also in the recovery file), DataPresent ...
    int minSamples;
    int maxSamples;
    qint16 dataPresent;
    // ... the data files in the data folder, and whether the instrument window is still open.
    QStringList files;
    bool windowOpen;
    // The command names of the RSErr.log lines, in order.
    QStringList logNames;
};

void PrintTo(const FaultCase& c, std::ostream* os)
{
    *os << c.name;
}

class FaultInjectionTest : public test::FrmMenuFixture, public ::testing::WithParamInterface<FaultCase> {
protected:
    void SetUp() override
    {
        test::FrmMenuFixture::SetUp();
        ApplicationState& s = env.state;
        s.DefaultFolder = env.path(QStringLiteral("data"));
        QDir().mkpath(s.DefaultFolder);
        // What start-up reads before any window opens, and a program the settings window can send.
        LoadDateFormat(s, env.locale, env.clock);
        s.DustMeasureNumber = 100;
        s.DustMeasureTime_Minute = 1;
        s.DustMeasureTime_Second = 30;
        s.DustMeasureStartDate = QStringLiteral("2025/05/17");
        s.DustMeasureStartTime = QStringLiteral("13:50:00");
        s.TarveloKFactor = 0.0012;
        s.TWA_Alarm = 0.05;
        s.STEL_Alarm = 0.08;
        s.C_Alarm = 0.15;
        s.MeasureNumber = 5;
    }

    void TearDown() override
    {
        delete readout.data();
        if (setting) setting->close();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        test::FrmMenuFixture::TearDown();
    }

    // Run mode with COM1 on the simulator, which sends a record every 100 ms; a tenth of a second
    // stands for a second of the sampling interval to match.
    void startInstrument(const QStringList& faults)
    {
        instrument = std::make_unique<test::SimulatorOnPort>(
            env.state, QStringList{QStringLiteral("--time-scale"), QStringLiteral("0.1"), QStringLiteral("--profile"),
                                   QStringLiteral("constant:0.2")} +
                           faults);
        ASSERT_TRUE(instrument->ready()) << instrument->failure().toStdString();
        window->measurement().setTimeBaseForTesting(100);
    }

    void measure(bool userStops)
    {
        child<QPushButton>("Command1")->click();
        // An instrument that never sends a record leaves the first cycle waiting; the user ends it.
        if (userStops) {
            ASSERT_TRUE(instrument->waitFor("RX", QStringLiteral("D0001"), 30000));
            window->measurement().stop();
        }
        ASSERT_TRUE(WaitFor([this] { return window->measurement().state() == State::Idle; }, 60000));
    }

    void sendFromTheSettingsWindow()
    {
        action("MenuTarveloSetting")->trigger();
        for (QWidget* top : QApplication::topLevelWidgets())
            if (auto* found = qobject_cast<FrmTarveloSetting*>(top)) setting = found;
        ASSERT_TRUE(setting);
        QObject::connect(setting, &TarveloDialog::closed, [this] { windowClosed = true; });
        ASSERT_TRUE(QTest::qWaitForWindowActive(setting));
        for (const char* button : {"Command1", "Command3", "Command5"}) {
            auto* send = setting->findChild<QPushButton*>(QLatin1String(button));
            ASSERT_TRUE(send) << button;
            send->click();
            // The exchange runs from the event loop; the next button is pressed once it has ended.
            ASSERT_TRUE(WaitFor([this]() -> bool { return !window->link().exchanges().isRunning(); }, 60000)) << button;
        }
    }

    void readRecordOne()
    {
        readout = new FrmDataRead(env.state, env.platform, window.get(), window->link(), [this] {
            window->view().prepareSeries({0, 1, 2});
        });
        QObject::connect(readout, &TarveloDialog::closed, [this] { windowClosed = true; });
        readout->openOverMainWindow();
        ASSERT_TRUE(WaitFor([this] { return windowClosed || readout->headersRead(); }, 60000));
        if (windowClosed) return;
        auto* grid = readout->findChild<RecordGrid*>(QStringLiteral("vaSpread1"));
        ASSERT_TRUE(grid);
        QTest::mouseClick(grid->viewport(), Qt::LeftButton, Qt::NoModifier,
                          grid->visualRect(grid->model()->index(0, 1)).center());
        readout->findChild<QPushButton*>(QStringLiteral("Command1"))->click();
        // The read is over when the window has closed after its message, or Send can be pressed again.
        ASSERT_TRUE(WaitFor(
            [this] {
                return windowClosed || (env.messages.pending() == 0 &&
                                        readout->findChild<QPushButton*>(QStringLiteral("Command1"))->isEnabled());
            },
            60000));
    }

    // The command names of the log's lines; a line broken by a received CR LF adds no name.
    QStringList logNames() const
    {
        static const QRegularExpression entry(QStringLiteral("^\\d{4}/\\d{2}/\\d{2} [^,]*,([^,]*),"));
        QStringList names;
        const QString log = QString::fromLatin1(test::ReadAll(env.path(QStringLiteral("RSErr.log"))));
        for (const QString& line : log.split(QStringLiteral("\r\n"))) {
            const QRegularExpressionMatch match = entry.match(line);
            if (match.hasMatch()) names << match.captured(1);
        }
        return names;
    }

    std::unique_ptr<test::SimulatorOnPort> instrument;
    QPointer<FrmTarveloSetting> setting;
    QPointer<FrmDataRead> readout;
    bool windowClosed = false;  // the instrument window has closed itself
};

TEST_P(FaultInjectionTest, TheUserIsToldTheDataAreKeptAndTheLogNamesTheFailure)
{
    const FaultCase& c = GetParam();
    ASSERT_NO_FATAL_FAILURE(startInstrument(c.simulator));
    switch (c.target) {
        case Target::LiveMeasurement:
            ASSERT_NO_FATAL_FAILURE(measure(c.userStops));
            break;
        case Target::SettingSend:
            ASSERT_NO_FATAL_FAILURE(sendFromTheSettingsWindow());
            break;
        case Target::Readout:
            ASSERT_NO_FATAL_FAILURE(readRecordOne());
            break;
    }

    // The string table's text of each message; the port and the cause on a link error's second
    // line are the link tests' subject.
    QStringList messages;
    for (const QString& text : env.messages.takeTexts()) messages << text.section(u'\n', 0, 0);
    const qint32 samples = env.state.Table.DataCount;
    const QStringList files = QDir(env.state.DefaultFolder).entryList(QDir::Files, QDir::Name);
    const bool open = (setting || readout) && !windowClosed;
    EXPECT_EQ(messages, c.messages);
    EXPECT_GE(samples, c.minSamples);
    EXPECT_LE(samples, c.maxSamples);
    EXPECT_EQ(env.state.DataPresent, c.dataPresent);
    EXPECT_EQ(files, c.files);
    EXPECT_EQ(open, c.windowOpen);
    EXPECT_EQ(logNames(), c.logNames);
    // A window that stays open can be used again at once.
    if (setting && !windowClosed) {
        EXPECT_TRUE(setting->findChild<QWidget*>(QStringLiteral("SSTab1"))->isEnabled());
        EXPECT_TRUE(setting->findChild<QWidget*>(QStringLiteral("Command6"))->isEnabled());
    }
    if (readout && !windowClosed) {
        EXPECT_TRUE(readout->findChild<QWidget*>(QStringLiteral("Command2"))->isEnabled());
    }
    EXPECT_EQ(QApplication::overrideCursor(), nullptr);
    if (c.target == Target::LiveMeasurement) {
        EXPECT_EQ(child<QPushButton>("Command1")->text(), QStringLiteral("Measure Start"));
        EXPECT_TRUE(child<QWidget>("Text1")->isEnabled());
        const RecoveryFile::ReadResult recovered = RecoveryFile(RecoveryFile::PathIn(env.state.AppPath)).read();
        EXPECT_EQ(recovered.measurement ? recovered.measurement->table.DataCount : 0, samples)
            << "every sample kept is also on disk";
    }
}

// One row per fault: name, target, simulator options, whether the user ends the measurement;
// the messages; samples (fewest, most) and DataPresent; the data files and whether the window is
// still open; the log's command names.
// clang-format off
const FaultCase kFaults[] = {
    // Live measurement, five samples. The "N" exchanges at its start and end only log their failure.
    {"LiveSilent", Target::LiveMeasurement, {"--silent"}, true,
     {}, 0, 0, 1, {}, false, {"N Command", "N Command"}},
    {"LiveNoise", Target::LiveMeasurement, {"--noise", "3"}, false,
     {kLinkError}, 0, 0, 1, {}, false, {"N Command", "D Command", "N Command"}},
    {"LiveSplit", Target::LiveMeasurement, {"--split", "8:20"}, false,
     {}, 5, 5, 1, {}, false, {}},
    {"LiveSlow", Target::LiveMeasurement, {"--delay", "300"}, false,
     {}, 5, 5, 1, {}, false, {}},
    // The record on the line when it goes may be lost with it; a failing port logs nothing.
    {"LiveUnplugged", Target::LiveMeasurement, {"--unplug-after", "3"}, false,
     {kLinkError}, 2, 3, 1, {}, false, {}},
    {"LiveOverlongLine", Target::LiveMeasurement, {"--long-line", "2"}, false,
     {}, 5, 5, 1, {}, false, {}},
    // "AD" without its line end runs on into the first record, which is taken as the rest of the
    // acknowledgement; the next five records are the samples.
    {"LiveWrongAckD", Target::LiveMeasurement, {"--wrong-ack", "D"}, false,
     {}, 5, 5, 1, {}, false, {}},
    {"LiveWrongAckN", Target::LiveMeasurement, {"--wrong-ack", "N"}, false,
     {}, 5, 5, 1, {}, false, {"N Command", "N Command"}},
    {"LiveJunkBeforeAN", Target::LiveMeasurement, {"--junk-before-an"}, false,
     {}, 5, 5, 1, {}, false, {"N Command", "N Command"}},
    {"LiveIgnoreD", Target::LiveMeasurement, {"--ignore", "D"}, true,
     {}, 0, 0, 1, {}, false, {}},
    // Records still coming after "N" only stretch its quiet second.
    {"LiveStopLate", Target::LiveMeasurement, {"--stop-late", "5"}, false,
     {}, 5, 5, 1, {}, false, {}},

    // Settings window: program (2 s for "AP"), clock and K-factor (3 reads 300 ms apart each). The
    // first exchange after the port opened is preceded by the "N" exchange, and each failure runs
    // it before its own log line.
    {"SettingNoise", Target::SettingSend, {"--noise", "3"}, false,
     {kLinkError, kLinkError, kLinkError}, 0, 0, 0, {}, true,
     {"N Command", "N Command", "P Command", "N Command", "T Command", "N Command", "E Command"}},
    {"SettingSplit", Target::SettingSend, {"--split", "2:400"}, false,
     {kCompleted, kLinkError, kLinkError}, 0, 0, 0, {}, true, {"T Command", "E Command"}},
    {"SettingSlow", Target::SettingSend, {"--delay", "1000"}, false,
     {kCompleted, kLinkError, kLinkError}, 0, 0, 0, {}, true,
     {"N Command", "T Command", "N Command", "E Command"}},
    {"SettingWrongAck", Target::SettingSend, {"--wrong-ack", "PTE"}, false,
     {kLinkError, kLinkError, kLinkError}, 0, 0, 0, {}, true, {"P Command", "T Command", "E Command"}},
    {"SettingIgnoreP", Target::SettingSend, {"--ignore", "P"}, false,
     {kLinkError}, 0, 0, 0, {}, true, {"P Command"}},

    // Readout, what its own table does not try: answers late, lines in pieces while a record is
    // read, no header list, a failing "N" after a failed "J".
    {"ReadoutSlowWithinTheWaits", Target::Readout, {"--delay", "150"}, false,
     {}, 120, 120, 0, {kFirstRecordFile}, true, {}},
    {"ReadoutSlowerThanTheCountWait", Target::Readout, {"--delay", "1000"}, false,
     {kLinkError}, 0, 0, 0, {}, false, {"H Command"}},
    {"ReadoutSplit", Target::Readout, {"--split", "16:10"}, false,
     {}, 120, 120, 0, {kFirstRecordFile}, true, {}},
    {"ReadoutIgnoreB", Target::Readout, {"--ignore", "B"}, false,
     {kLinkError}, 0, 0, 0, {}, false, {"B Command"}},
    // The table is sized for the record before it is read; with DataPresent 0 nothing offers it.
    {"ReadoutJunkBeforeANAfterAFailedJ", Target::Readout, {"--wrong-ack", "J", "--junk-before-an"}, false,
     {kLinkError}, 120, 120, 0, {}, false, {"N Command", "J Command"}},
};
// clang-format on

INSTANTIATE_TEST_SUITE_P(Simulator, FaultInjectionTest, ::testing::ValuesIn(kFaults),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace tarvelo
