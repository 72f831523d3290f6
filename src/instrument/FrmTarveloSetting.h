#pragma once

#include "common/ApplicationState.h"
#include "dialogs/TarveloDialog.h"
#include "files/SettingEntries.h"
#include "link/InstrumentLink.h"
#include "platform/FileDialog.h"

#include <QByteArray>
#include <QString>

#include <array>

class QAction;
class QComboBox;
class QLabel;
class QLineEdit;
class QMenu;
class QPushButton;
class QTabWidget;
class QTimer;

namespace tarvelo {

// The instrument settings window: the instrument's measurement program ("P"), its clock ("M" read
// once a second while the clock tab is shown, "T" to set it) and its K-factor ("E"), and the program
// files of the File menu. It edits the program variables of the state in place.
class FrmTarveloSetting final : public TarveloDialog {
    Q_OBJECT
public:
    FrmTarveloSetting(ApplicationState& state, Platform& platform, QWidget* mainWindow, InstrumentLink& link);

    // Copies the program into the controls.
    void ShowProgram();
    void ShowKFactor();

protected:
    void onClosing() override;
    void changeEvent(QEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    // One of the three numeric boxes of the program tab and the variable behind it.
    struct ProgramBox {
        QLineEdit* box;
        const EntryRange* range;
        double ApplicationState::*variable;
        double restore;
    };

    void buildControls();
    void ApplyCaptions();
    void fillTimeLists();
    void showClockAtLoad();

    void onProgramBoxEdited(ProgramBox& entry);
    bool leaveProgramBox(ProgramBox& entry);
    void onKFactorEdited();
    bool leaveKFactorBox();
    // False when a message complained about the date; the date stays as typed.
    bool leaveStartDateBox();
    bool checkStartDate(qint16 skipWhileLoading);
    void onTimeListChosen(int list, int index);
    // The leaving check of the box that has the focus, for a click on a button that keeps the focus
    // where it is; false when the check complained and the click must do nothing.
    bool leaveFocusedBox();
    // Every check of the program before it is sent, each with its own message: the boxes as on
    // leaving them (a date box that complained has still let the focus go), and the start time
    // against the clock.
    bool programAcceptable();
    void keepFocusIn(QLineEdit* box);

    // The click handlers check the box being edited, then start the exchange, or queue it behind a
    // clock read that is still waiting.
    void SendProgram();
    void SendClock();
    void SendKFactor();
    void onClockTick();
    // The port open on a device that is there (an adapter unplugged and plugged in again is opened
    // afresh, without a message) and, once after each open, the "N" exchange: a measurement that
    // was never told to stop still streams records, which an exchange would read as its answer.
    // False when the port cannot be opened.
    QCoro::Task<bool> prepareLine();
    // prepareLine, then the command's exchange; a SerialError when the line is not there.
    QCoro::Task<InstrumentLink::Exchange> exchange(char letter, QByteArray parameters);
    QCoro::Task<> runProgramExchange();
    QCoro::Task<> runClockExchange();
    QCoro::Task<> runKFactorExchange();
    QCoro::Task<> showInstrumentClock();
    void onTabChanged(int index);
    std::optional<QString> chooseProgramFile(FileDialogRequest::Mode mode);
    void openProgramFile();
    void saveProgramFile();
    void exitWindow();

    void showLinkError();
    void showSetupError(int stringId);

    InstrumentLink& m_link;

    QTabWidget* m_tabs = nullptr;
    QLineEdit* m_measureNumberBox = nullptr;
    QLineEdit* m_samplingMinutesBox = nullptr;
    QLineEdit* m_samplingSecondsBox = nullptr;
    QLineEdit* m_startDateBox = nullptr;
    QLineEdit* m_systemDateBox = nullptr;
    QLineEdit* m_systemTimeBox = nullptr;
    QLineEdit* m_instrumentDateBox = nullptr;
    QLineEdit* m_instrumentTimeBox = nullptr;
    QLineEdit* m_kFactorBox = nullptr;
    QLineEdit* m_totalMinutesBox = nullptr;
    QLineEdit* m_totalSecondsBox = nullptr;
    QComboBox* m_startHourList = nullptr;
    QComboBox* m_startMinuteList = nullptr;
    QComboBox* m_startSecondList = nullptr;
    QPushButton* m_sendProgramButton = nullptr;
    QPushButton* m_sendClockButton = nullptr;
    QPushButton* m_refreshClockButton = nullptr;
    QPushButton* m_sendKFactorButton = nullptr;
    QPushButton* m_closeButton = nullptr;
    QMenu* m_menuFile = nullptr;
    QAction* m_menuOpen = nullptr;
    QAction* m_menuSave = nullptr;
    QAction* m_menuExit = nullptr;
    QTimer* m_clockTimer = nullptr;

    std::array<ProgramBox, 3> m_programBoxes{};

    qint16 SavedNumber = 0;
    double SavedMinute = 0;
    double SavedSecond = 0;
    double SavedKFactor = 0;
    QString StartHourText;
    QString StartMinuteText;
    QString StartSecondText;
    Flag Loading = kFalse;
};

}  // namespace tarvelo
