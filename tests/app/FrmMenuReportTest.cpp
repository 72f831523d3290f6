/*
 * These tests trigger Report in the main window and read back what it wrote. The helper report()
 * types the note, presses OK and answers the file dialog, and json() parses the resulting file so
 * that single fields can be compared. One test reports on samples taken live from a simulated
 * instrument, another on a file opened from disk. The rest cover paths that cannot be written and
 * a cancelled dialog. Every report needs data in the window first, because the menu item is
 * disabled until there is some.
 */
#include "FrmMenuFixture.h"

#include "dialogs/FrmReport.h"
#include "i18n/StringIds.h"
#include "i18n/StringTable.h"
#include "support/InstrumentPort.h"
#include "support/ReportCases.h"

#include <QApplication>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QPlainTextEdit>
#include <QPushButton>

namespace tarvelo {
namespace {

using test::WaitFor;

// File > Report in the main window: the note in the Report dialog, then the file dialog.
class FrmMenuReportTest : public test::FrmMenuFixture {
public:
    // Looks among the visible top-level widgets, so a dialog that is closed but not yet deleted
    // does not count. The null result is what the tests wait for to know that the dialog has gone.
    FrmReport* reportDialog() const
    {
        for (QWidget* top : QApplication::topLevelWidgets())
            if (auto* found = qobject_cast<FrmReport*>(top); found && top->isVisible()) return found;
        return nullptr;
    }

    // Report with the note typed and OK pressed, the file dialog answered with path.
    void report(const QString& note, const QString& path)
    {
        // Its ASSERT macros only leave this helper, so callers wrap it in ASSERT_NO_FATAL_FAILURE
        // to stop as well.
        QAction* item = action("MenuReport");
        ASSERT_TRUE(item->isEnabled());
        // The answer is queued before the trigger because the file dialog comes up during the OK
        // click, when the test can no longer step in.
        env.fileDialogs.chooseNext(path);
        item->trigger();
        FrmReport* dialog = reportDialog();
        ASSERT_NE(dialog, nullptr);
        EXPECT_FALSE(window->isEnabled()) << "the dialog is opened over the main window";
        dialog->findChild<QPlainTextEdit*>("Text1")->setPlainText(note);
        dialog->findChild<QPushButton*>("Command1")->click();
        ASSERT_TRUE(WaitFor([this] { return reportDialog() == nullptr; }));
        EXPECT_TRUE(window->isEnabled());
    }

    // A file that is missing or is not JSON gives an empty object, so the field comparisons that
    // follow fail instead of crashing.
    QJsonObject json(const QString& path) const
    {
        QFile file(path);
        EXPECT_TRUE(file.open(QIODevice::ReadOnly)) << path.toStdString();
        return QJsonDocument::fromJson(file.readAll()).object();
    }
};

TEST_F(FrmMenuReportTest, ReportsALiveMeasurementFromTheInstrument)
{
    // The simulator runs at a tenth of real time, and the time base of 100 ms per second set below
    // keeps the sampling interval in step with it.
    test::SimulatorOnPort instrument(env.state, {"--time-scale", "0.1", "--profile", "constant:0.2"});
    ASSERT_TRUE(instrument.ready()) << instrument.failure().toStdString();
    env.state.TWA_Alarm = 0.05;
    env.state.STEL_Alarm = 0.08;
    env.state.C_Alarm = 0.15;
    window->measurement().setTimeBaseForTesting(100);
    EXPECT_FALSE(action("MenuReport")->isEnabled()) << "nothing measured yet";
    env.state.MeasureNumber = 3;
    child<QPushButton>("Command1")->click();
    ASSERT_TRUE(WaitFor([this] { return window->measurement().state() == LiveMeasurement::State::Idle; }, 30000));
    ASSERT_EQ(env.state.Table.DataCount, 3);

    const QString out = env.path("live.json");
    ASSERT_NO_FATAL_FAILURE(report("  filter 3, hall B \n", out));
    EXPECT_EQ(env.messages.pending(), 0);
    const QJsonObject report = json(out);
    const MeasurementTable& table = env.state.Table;
    EXPECT_EQ(report["samples"].toInt(), 3);
    EXPECT_EQ(report["file"].toString(), "");
    EXPECT_EQ(report["start"].toString(), table.TimeData[1].toString());
    EXPECT_EQ(report["end"].toString(), table.TimeData[3].toString());
    EXPECT_EQ(report["clock"].toString(), "instrument");
    // The note was typed with blanks around it and a line break at its end; the report holds it
    // trimmed.
    EXPECT_EQ(report["note"].toString(), "filter 3, hall B");
    // The instrument's K-factor of 1.2 is reported divided by 1000.
    EXPECT_DOUBLE_EQ(report["k_factor"].toDouble(), 0.0012);
    EXPECT_DOUBLE_EQ(report["mass_mg_m3"].toObject()["mean"].toDouble(), 0.2);
    EXPECT_DOUBLE_EQ(report["alarm_values_mg_m3"].toObject()["c"].toDouble(), 0.15);
    // 0.2 throughout: TLV-TWA and TLV-C from the first sample on; TLV-STEL only after a quarter hour.
    const QJsonArray events = report["alarm_events"].toArray();
    ASSERT_EQ(events.size(), 2);
    EXPECT_EQ(events[0].toObject()["alarm"].toString(), "twa");
    EXPECT_EQ(events[1].toObject()["alarm"].toString(), "c");
    // The event is dated with the time of sample 1, and a null end means that the alarm was still
    // raised at the last sample.
    EXPECT_EQ(events[1].toObject()["raised"].toString(), table.TimeData[1].toString());
    EXPECT_TRUE(events[1].toObject()["cleared"].isNull());
}

TEST_F(FrmMenuReportTest, ReportsAnOpenedReadoutFileWithItsAveragesWorkedOut)
{
    const test::ReportCase& readout = test::ReportCases()[3];
    // The case is picked by its position, so this guards against a reordered list: only a
    // five-column file lacks the averages that the report then has to work out itself.
    ASSERT_TRUE(readout.fiveColumns);
    window->OpenFile(test::WriteCaseFile(readout, env.dir.path()));
    env.state.TWA_Alarm = test::kCaseTwaAlarm;
    env.state.STEL_Alarm = test::kCaseStelAlarm;
    env.state.C_Alarm = test::kCaseCeilingAlarm;
    const QString out = env.path("readout.json");
    ASSERT_NO_FATAL_FAILURE(report("", out));
    const QJsonObject report = json(out);
    EXPECT_EQ(report["file"].toString(), QString::fromLatin1(readout.name) + ".csv");
    EXPECT_TRUE(report["averages_computed"].toBool());
    EXPECT_NEAR(report["twa_mg_m3"].toObject()["final"].toDouble(), readout.twaFinal, test::kFigureTolerance);
    EXPECT_NEAR(report["stel_mg_m3"].toObject()["max"].toDouble(), readout.stelMax.value, test::kFigureTolerance);
}

TEST_F(FrmMenuReportTest, SaysWhenTheReportCannotBeWritten)
{
    ASSERT_NO_FATAL_FAILURE(measure(3));
    const struct {
        const char* name;
        QString path;
        int message;
    } cases[] = {
        {"a folder that does not exist", env.path("missing/report.pdf"), kStrReportNotWritten},
        {"no report form", env.path("report.txt"), kStrReportType},
    };
    // Each path fails for its own reason, and both must give exactly one message and leave no file
    // behind. The window is usable again after the first failure, since report() checks that on
    // the way in and out.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        ASSERT_NO_FATAL_FAILURE(report("", c.path));
        EXPECT_EQ(env.messages.takeTexts(), QStringList{ResString(env.state, c.message)});
        EXPECT_FALSE(QFile::exists(c.path));
    }
}

TEST_F(FrmMenuReportTest, CancelMakesNoReport)
{
    ASSERT_NO_FATAL_FAILURE(measure(3));
    action("MenuReport")->trigger();
    FrmReport* dialog = reportDialog();
    ASSERT_NE(dialog, nullptr);
    dialog->findChild<QPushButton*>("Command2")->click();
    ASSERT_TRUE(WaitFor([this] { return reportDialog() == nullptr; }));
    // Cancel has to end the command before the file dialog, so the list of requests stays empty.
    EXPECT_TRUE(env.fileDialogs.requests().isEmpty()) << "no file is asked for";
}

}  // namespace
}  // namespace tarvelo
