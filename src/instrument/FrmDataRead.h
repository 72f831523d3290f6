#pragma once

#include "common/ApplicationState.h"
#include "dialogs/TarveloDialog.h"
#include "session/StoredDataReader.h"
#include "link/StoredRecords.h"

#include <QList>

#include <functional>
#include <memory>

class QLabel;
class QLineEdit;
class QProgressBar;
class QPushButton;
class QStatusBar;
class QTimer;

namespace tarvelo {

class InstrumentLink;
class RandomSource;
class RecordGrid;
class UpDownControl;

// The stored-data readout: on its first activation it lists the records the instrument holds, and
// "Send" reads each selected record sample by sample into the measurement table and saves it as a
// data file named after its start in the data folder. Any link failure closes the window; files
// written before it stay, and its message says how many. During a read "Close" becomes "Cancel", which ends the read
// after the record in progress; a close ends it at once and keeps only what is saved. The main window opens it with
// openOverMainWindow() and provides prepareMainView, which readies its chart and data table for the
// records to come.
class FrmDataRead final : public TarveloDialog {
    Q_OBJECT
public:
    // Without random, the debug mode draws from the system's generator.
    FrmDataRead(ApplicationState& state, Platform& platform, QWidget* mainWindow, InstrumentLink& link,
                std::function<void()> prepareMainView, RandomSource* random = nullptr);
    ~FrmDataRead() override;

    bool headersRead() const { return HeadersRead != kFalse; }

protected:
    void changeEvent(QEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;
    void onClosing() override;

private:
    void buildControls();
    void ApplyCaptions();

    // The header list and the record reads are exchanges of the link's runner; a close asked for
    // while one runs stops it, and the window closes once it has ended.
    QCoro::Task<> ReadHeaders();
    void FillGrid();
    void ShowHeaderList();
    QCoro::Task<> ReadSelectedRecords();
    // "N record(s) saved in <folder>".
    QString savedText(int saved) const;
    void showSaved(int saved, bool cancelled);
    void onGridRelease(int selectedRows, int activeRow, bool shiftHeld);
    void onReadingIdChanged();
    void onReadingIdStepped(int value);

    // "RS232C ERROR." with the cause, and the line of what a failed "Send" saved before it.
    void showLinkError(const QString& savedLine = {});
    QCoro::Task<> closeAfterStop();
    void closeSoon();
    void showStatus(const QString& text, int done);
    void clearStatus();

    InstrumentLink& m_link;
    std::function<void()> m_prepareMainView;
    std::unique_ptr<RandomSource> m_ownRandom;

    QLabel* m_recordCountLabel;
    QLabel* m_readingIdLabel;
    QLineEdit* m_recordCountBox;
    QLineEdit* m_readingIdBox;
    UpDownControl* m_readingIdUpDown;
    RecordGrid* m_recordList;
    QPushButton* m_sendButton;
    QPushButton* m_closeButton;
    QStatusBar* m_statusBar;
    QLabel* m_statusPanel;
    QProgressBar* m_progress;
    QTimer* m_characterTimer;

    StoredDataReader m_reader;

    qint16 RecordCount = 0;
    QList<RecordHeader> Headers;
    GridSelection m_selection;  // Selection and SelectionAnchor
    qint32 CurrentRecord = 1;
    Flag HeadersRead = kFalse;
    Flag StopReading = kFalse;

    bool m_headersStarted = false;
    bool m_readingRecords = false;
    bool m_cancelRequested = false;
    int m_samplesBefore = 0;  // of the records read before the current one in this "Send"
};

}  // namespace tarvelo
