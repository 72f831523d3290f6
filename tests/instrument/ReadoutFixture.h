#pragma once

#include "ScriptedInstrument.h"
#include "instrument/FrmDataRead.h"
#include "link/LinkFixture.h"
#include "measure/RandomSource.h"

#include <QPointer>
#include <QStringList>
#include <QWidget>

#include <memory>

namespace tarvelo::test {

// The same number every time: debug records of two samples each, 0 CPM, 0.006 mg/m3.
class FixedRandom final : public RandomSource {
public:
    double next() override { return 0.002; }
};

// The readout window over the simulated instrument, a scripted one or the debug mode, with a data
// folder of its own and a stand-in for the main window.
class ReadoutFixture : public LinkFixture {
protected:
    ReadoutFixture();
    ~ReadoutFixture() override;

    // The simulator with these stored records (a records file's text) and options.
    void startWithRecords(const QByteArray& records, QStringList options = {});
    // A scripted instrument as COM1, answering as the test tells it.
    void startScripted();

    // Opens the window over the main window and waits until the header list is shown or the window
    // has closed.
    void openWindow();
    bool closed() const { return m_closed; }
    // Lets the event loop run until the window has closed; false after timeoutMs.
    bool waitUntilClosed(int timeoutMs = 30000);

    template <typename Control>
    Control* control(const char* name) const
    {
        return window ? window->findChild<Control*>(QString::fromLatin1(name)) : nullptr;
    }
    // A click on a row of the grid, with the keys held.
    void clickRow(int row, Qt::KeyboardModifiers modifiers = Qt::NoModifier);
    QStringList gridRow(int row) const;
    QList<int> markedRows() const;
    void send();

    QString dataFolder() const { return env.state.DefaultFolder; }
    QString dataFile(const QString& name) const;
    QStringList dataFiles() const;
    QByteArray errorLog() const { return ReadAll(env.path(QStringLiteral("RSErr.log"))); }

    QWidget mainWindow;
    FixedRandom random;
    std::unique_ptr<ScriptedInstrument> scripted;
    QPointer<FrmDataRead> window;
    int mainViewPrepared = 0;

private:
    bool m_closed = false;
};

}  // namespace tarvelo::test
