/*
 * Sets up the readout window for tests: each fixture gets its own data folder, an instrument is
 * started from a records file or as a script, and the window is then opened on it. Start the
 * instrument before openWindow(), which waits until the headers are read or the window closes. The
 * helpers after that reach the grid and the button by object name, and count rows and columns from
 * 1.
 */
#include "ReadoutFixture.h"

#include "instrument/RecordGrid.h"

#include <QCoreApplication>
#include <QDir>
#include <QPushButton>
#include <QTest>

namespace tarvelo::test {

namespace {

constexpr int kHeadersTimeoutMs = 30000;

}  // namespace

ReadoutFixture::ReadoutFixture()
{
    env.state.DefaultFolder = env.path(QStringLiteral("data"));
    QDir().mkpath(env.state.DefaultFolder);
}

ReadoutFixture::~ReadoutFixture()
{
    // The QPointer turns null if closing already destroyed the window, and deleting null does
    // nothing. Flushing the deferred deletions here destroys leftover objects while the fixture's
    // members still exist.
    if (window) window->close();
    delete window.data();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}

void ReadoutFixture::startWithRecords(const QByteArray& records, QStringList options)
{
    const QString file = env.path(QStringLiteral("records.txt"));
    WriteAll(file, records);
    ASSERT_NO_FATAL_FAILURE(startInstrument(QStringList{QStringLiteral("--records"), file} + options));
}

void ReadoutFixture::startScripted()
{
    scripted = std::make_unique<ScriptedInstrument>();
    // The device path is used on the next line, so a line that failed to open has to end the
    // set-up here.
    ASSERT_TRUE(scripted->ready()) << scripted->failure().toStdString();
    portOverride = std::make_unique<InstrumentPort>(env.state, scripted->device());
    env.state.RsSpeed = QStringLiteral("38400");
    env.state.RsParity = QStringLiteral("N");
    env.state.RsDataBit = QStringLiteral("8");
    env.state.RsStopBit = QStringLiteral("1");
    env.state.RsFlow = 1;
}

void ReadoutFixture::openWindow()
{
    window = new FrmDataRead(
        env.state, env.platform, &mainWindow, link, [this] { ++mainViewPrepared; }, &random);
    QObject::connect(window, &TarveloDialog::closed, [this] { m_closed = true; });
    window->openOverMainWindow();
    // m_closed is tested first, so a window that has closed is not asked for its headers.
    ASSERT_TRUE(QTest::qWaitFor([this] { return m_closed || window->headersRead(); }, kHeadersTimeoutMs));
}

bool ReadoutFixture::waitUntilClosed(int timeoutMs)
{
    return QTest::qWaitFor([this] { return m_closed; }, timeoutMs);
}

void ReadoutFixture::clickRow(int row, Qt::KeyboardModifiers modifiers)
{
    auto* grid = control<RecordGrid>("vaSpread1");
    ASSERT_TRUE(grid);
    // The model counts from 0: grid row 2 is model row 1, while column 1 is already the model's
    // second column.
    const QRect cell = grid->visualRect(grid->model()->index(row - 1, 1));
    QTest::mouseClick(grid->viewport(), Qt::LeftButton, modifiers, cell.center());
}

QStringList ReadoutFixture::gridRow(int row) const
{
    auto* grid = control<RecordGrid>("vaSpread1");
    return {grid->cellText(row, 1), grid->cellText(row, 2), grid->cellText(row, 3)};
}

QList<int> ReadoutFixture::markedRows() const
{
    QList<int> rows;
    for (const QModelIndex& index : control<RecordGrid>("vaSpread1")->selectionModel()->selectedRows())
        rows << index.row() + 1;
    // The selection model promises no order, so the rows are sorted to compare with a fixed list.
    std::sort(rows.begin(), rows.end());
    return rows;
}

void ReadoutFixture::send()
{
    control<QPushButton>("Command1")->click();
}

QString ReadoutFixture::dataFile(const QString& name) const
{
    return QDir(dataFolder()).filePath(name);
}

QStringList ReadoutFixture::dataFiles() const
{
    return QDir(dataFolder()).entryList(QDir::Files, QDir::Name);
}

}  // namespace tarvelo::test
