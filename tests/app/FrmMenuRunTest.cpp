#include "FrmMenuFixture.h"

#include "measure/LiveView.h"
#include "measure/MeasurementTableModel.h"
#include "support/QtPrinters.h"
#include "support/InstrumentPort.h"

#include <QLabel>
#include <QPushButton>
#include <QTimer>

namespace tarvelo {
namespace {

using test::WaitFor;
using State = LiveMeasurement::State;

// The main window in run mode with COM1 on the simulated instrument, which sends a record every
// 100 ms; a tenth of a second stands for a second of the sampling interval to match.
class FrmMenuRunTest : public test::FrmMenuFixture {
protected:
    void startInstrument(const QStringList& faults = {})
    {
        instrument = std::make_unique<test::SimulatorOnPort>(
            env.state, QStringList{QStringLiteral("--time-scale"), QStringLiteral("0.1"), QStringLiteral("--profile"),
                                   QStringLiteral("constant:0.2")} +
                           faults);
        ASSERT_TRUE(instrument->ready()) << instrument->failure().toStdString();
        env.state.TWA_Alarm = 0.05;
        env.state.STEL_Alarm = 0.08;
        env.state.C_Alarm = 0.15;
        window->measurement().setTimeBaseForTesting(100);
    }

    bool waitIdle()
    {
        return WaitFor([this] { return window->measurement().state() == State::Idle; }, 30000);
    }

    QPushButton* command1() const { return child<QPushButton>("Command1"); }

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
    const qsizetype start = received.indexOf(QStringLiteral("D0001"));
    ASSERT_GE(start, 1) << received.join(u' ').toStdString();
    EXPECT_TRUE(received.mid(start + 1).contains(QStringLiteral("N"))) << "the end stops the output";

    const MeasurementTableModel& rows = window->view().tableModel();
    EXPECT_EQ(env.state.Table.DataCount, 3);
    for (int row = 1; row <= 3; ++row) {
        SCOPED_TRACE(row);
        EXPECT_EQ(rows.cellText(row, 1).size(), 8) << "a time of day hh:mm:ss";
        EXPECT_EQ(rows.cellText(row, 3), QStringLiteral("0.2"));
        EXPECT_EQ(env.state.Table.KFactorData[row], QStringLiteral("1.2"));
    }
    EXPECT_EQ(env.state.DataPresent, 1);
    EXPECT_EQ(command1()->text(), QStringLiteral("Measure Start"));
    // 0.2 mg/m3 is above the ceiling and the TWA alarm values.
    EXPECT_FALSE(child<QLabel>("Image1")->pixmap().isNull());
    EXPECT_FALSE(child<QLabel>("Image3")->pixmap().isNull());
}

TEST_F(FrmMenuRunTest, UnpluggedLineIsALinkErrorThatKeepsTheSamples)
{
    ASSERT_NO_FATAL_FAILURE(startInstrument({QStringLiteral("--unplug-after"), QStringLiteral("3")}));
    env.state.MeasureNumber = 50;
    command1()->click();
    ASSERT_TRUE(waitIdle());

    EXPECT_EQ(env.messages.takeTexts(), QStringList{QStringLiteral("RS232C ERROR.")});
    // The last record can go down with the line, as it does when a cable is pulled.
    const qint32 kept = env.state.Table.DataCount;
    EXPECT_GE(kept, 2);
    EXPECT_LE(kept, 3);
    EXPECT_EQ(kept, window->measurement().counters().CompletedSamples);
    for (int row = 1; row <= kept; ++row)
        EXPECT_EQ(window->view().tableModel().cellText(row, 3), QStringLiteral("0.2"));
    EXPECT_EQ(env.state.DataPresent, 1);
    EXPECT_EQ(command1()->text(), QStringLiteral("Measure Start"));
    EXPECT_TRUE(child<QWidget>("Text1")->isEnabled());
}

}  // namespace
}  // namespace tarvelo

namespace tarvelo {
namespace {

TEST_F(FrmMenuRunTest, ClosingWhileTheCycleWaitsEndsWithoutAWordToTheInstrument)
{
    ASSERT_NO_FATAL_FAILURE(startInstrument({QStringLiteral("--ignore"), QStringLiteral("D")}));
    env.state.MeasureNumber = 10;
    command1()->click();
    ASSERT_TRUE(instrument->waitFor("RX", QStringLiteral("D0001")));
    int shutDowns = 0;
    QObject::connect(window.get(), &FrmMenu::shutDown, [&] { ++shutDowns; });
    // The close arrives while the first cycle waits for a record that never comes.
    QTimer::singleShot(300, window.get(), [this] { window->close(); });
    ASSERT_TRUE(WaitFor([&] { return shutDowns == 1; }, 10000));
    EXPECT_EQ(env.messages.pending(), 0);
    EXPECT_EQ(instrument->received().last(), QStringLiteral("D0001")) << "no stop command after the start";
}

}  // namespace
}  // namespace tarvelo
