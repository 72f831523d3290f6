// Closing the main window while other windows are open: the program either ends with every window
// closed, the running exchange stopped and the settings written, or keeps the main window open. The
// open dialogs go first, as if cancelled, so their unconfirmed edits are dropped.
#include "FrmMenuFixture.h"

#include "common/ApplicationState.h"
#include "dialogs/FrmGraphSetting.h"
#include "dialogs/FrmOption.h"
#include "dialogs/TarveloDialog.h"
#include "files/SettingsFile.h"
#include "instrument/FrmDataRead.h"
#include "instrument/RecordGrid.h"
#include "link/InstrumentLink.h"
#include "platform/SerialPort.h"
#include "support/InstrumentPort.h"

#include <QApplication>
#include <QCheckBox>
#include <QElapsedTimer>
#include <QFile>
#include <QPointer>
#include <QPushButton>
#include <QTest>

#include <memory>

namespace tarvelo {
namespace {

using test::WaitFor;

// Counts the shutDown signals of the main window, so that an end which is missing, too early or
// repeated is seen.
class ShutdownTest : public test::FrmMenuFixture {
protected:
    void SetUp() override
    {
        // The base comes first: it creates the window that the next line connects to.
        test::FrmMenuFixture::SetUp();
        QObject::connect(window.get(), &FrmMenu::shutDown, [this] { ++shutDowns; });
    }

    // Returns the first visible top-level window of the type, or null. Hidden ones are passed
    // over, as a closed dialog may still exist as an object.
    template <typename Dialog>
    Dialog* openDialog() const
    {
        for (QWidget* top : QApplication::topLevelWidgets())
            if (auto* found = qobject_cast<Dialog*>(top); found && found->isVisible()) return found;
        return nullptr;
    }

    // Counts windows derived from TarveloDialog; the main window is not among them, so the options
    // with their folder chooser make 2.
    static int visibleDialogs()
    {
        int count = 0;
        for (QWidget* top : QApplication::topLevelWidgets())
            if (qobject_cast<TarveloDialog*>(top) && top->isVisible()) ++count;
        return count;
    }

    QByteArray settingsFile() const { return test::ReadAll(env.path(QStringLiteral("Tarvelo.ini"))); }

    int shutDowns = 0;
};

TEST_F(ShutdownTest, GraphSettingWithNoSeriesTickedIsCancelledAndItsSeriesStayInTheSettings)
{
    const Flag relativeBefore = env.state.RelativeCFlg;
    const Flag massBefore = env.state.MassCFlg;
    // Saved once to learn the exact bytes, then removed, so that the file found at the end can
    // only have been written after this point.
    ASSERT_TRUE(SaveSettings(env.state));
    const QByteArray before = settingsFile();
    ASSERT_TRUE(QFile::remove(env.path(QStringLiteral("Tarvelo.ini"))));
    action("MenuGraphSetting")->trigger();
    auto* graph = openDialog<FrmGraphSetting>();
    ASSERT_TRUE(graph);
    for (QCheckBox* box : graph->findChildren<QCheckBox*>())
        if (box->isChecked()) box->click();
    ASSERT_EQ(env.state.RelativeCFlg, kFalse) << "the boxes set the flags as they are clicked";

    // With no exchange running the whole end happens inside close(), which is why the checks
    // follow without a wait.
    window->close();

    EXPECT_EQ(shutDowns, 1);
    EXPECT_FALSE(window->isVisible());
    EXPECT_EQ(visibleDialogs(), 0);
    // The clicks had already changed the flags, so the old values are back only if the dialog was
    // really cancelled and not just closed.
    EXPECT_EQ(env.state.RelativeCFlg, relativeBefore);
    EXPECT_EQ(env.state.MassCFlg, massBefore);
    EXPECT_EQ(settingsFile(), before) << "the settings file holds the series chosen before the dialog opened";
}

TEST_F(ShutdownTest, OptionsAndTheirOpenFolderChooserAreCancelledTogether)
{
    const QString folder = env.state.DefaultFolder;
    action("MenuOption")->trigger();
    auto* options = openDialog<FrmOption>();
    ASSERT_TRUE(options);
    options->findChild<QPushButton*>(QStringLiteral("Command3"))->click();
    // Makes sure that there are two levels to close, the chooser and the options it was opened
    // from.
    ASSERT_EQ(visibleDialogs(), 2) << "the folder chooser is open over the options";

    window->close();

    EXPECT_EQ(shutDowns, 1);
    EXPECT_FALSE(window->isVisible());
    EXPECT_EQ(visibleDialogs(), 0);
    EXPECT_EQ(env.state.DefaultFolder, folder);
}

// Here close() cannot finish at once: it is turned down while the exchange runs, and the window
// goes by itself when the read has stopped.
TEST_F(ShutdownTest, DuringAStoredDataReadTheReadStopsAndTheProgramEnds)
{
    const QString records = env.path(QStringLiteral("records.txt"));
    test::WriteAll(records, "0001 2025/05/17 13:45:00 400 10 1.2\n");
    // The data lines come slowly, so the close arrives in the middle of the record.
    test::SimulatorOnPort instrument(
        env.state, {QStringLiteral("--records"), records, QStringLiteral("--split"), QStringLiteral("16:10")});
    ASSERT_TRUE(instrument.ready()) << instrument.failure().toStdString();
    env.state.DefaultFolder = env.path(QStringLiteral("data"));

    child<QPushButton>("Command3")->click();
    // The readout can be deleted while the test waits. QPointer then turns null, which ends the
    // wait below early and lets the assertion after it print the messages and logs.
    QPointer<FrmDataRead> readout = openDialog<FrmDataRead>();
    ASSERT_TRUE(readout);
    ASSERT_TRUE(WaitFor([&] { return !readout || readout->headersRead(); }, 30000));
    ASSERT_TRUE(readout) << env.messages.takeTexts().join(u'|').toStdString()
                         << test::ReadAll(env.path(QStringLiteral("RSErr.log"))).toStdString()
                         << instrument.received().join(u'|').toStdString();
    auto* grid = readout->findChild<RecordGrid*>(QStringLiteral("vaSpread1"));
    // Clicks the middle of the cell in row 0, column 1, to mark the first record before the read
    // is started.
    QTest::mouseClick(grid->viewport(), Qt::LeftButton, Qt::NoModifier,
                      grid->visualRect(grid->model()->index(0, 1)).center());
    readout->findChild<QPushButton*>(QStringLiteral("Command1"))->click();
    // The close must fall inside the exchange, so the test goes on only when the instrument has
    // received the request for the record.
    ASSERT_TRUE(instrument.waitFor("RX", QStringLiteral("J00001"), 10000));

    // Started before close(), so the time includes everything the close does itself.
    QElapsedTimer sinceClose;
    sinceClose.start();
    window->close();
    EXPECT_TRUE(window->isVisible()) << "the main window stays until the read has stopped";
    EXPECT_EQ(shutDowns, 0);

    ASSERT_TRUE(WaitFor([&] { return shutDowns == 1; }, 30000));
    // The instrument is still sending: a wait for a quiet line would hold the close for a minute.
    EXPECT_LT(sinceClose.elapsed(), 1000);
    EXPECT_EQ(env.messages.pending(), 0);
    EXPECT_FALSE(window->isVisible());
    EXPECT_EQ(visibleDialogs(), 0);
    EXPECT_FALSE(window->link().port().PortOpen());
    const QStringList received = instrument.received();
    // Takes all that came after the request: from a list ending in J00001, N this leaves just N.
    // The wait above guarantees that J00001 is there; if it were not, indexOf() would give -1 and
    // the whole list would be compared.
    EXPECT_EQ(received.mid(received.indexOf(QStringLiteral("J00001")) + 1), QStringList{QStringLiteral("N")})
        << "the instrument's output is stopped before the port closes";
    EXPECT_TRUE(QFile::exists(env.path(QStringLiteral("Tarvelo.ini"))));
}

}  // namespace
}  // namespace tarvelo
