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
    QCoro::Task<> sendProgram();
    QCoro::Task<> sendClock();
    QCoro::Task<> sendKFactor();
    QCoro::Task<> showInstrumentClock();
    void onTabChanged(int index);
    std::optional<QString> chooseProgramFile(FileDialogRequest::Mode mode);
    void openProgramFile();
    void saveProgramFile();
    void exitWindow();

    void showLinkError();
    void showSetupError(int stringId);

    InstrumentLink& m_link;

    QTabWidget* SSTab1 = nullptr;
    QLineEdit* Text1 = nullptr;
    QLineEdit* Text2 = nullptr;
    QLineEdit* Text3 = nullptr;
    QLineEdit* Text4 = nullptr;
    QLineEdit* Text5 = nullptr;
    QLineEdit* Text6 = nullptr;
    QLineEdit* Text7 = nullptr;
    QLineEdit* Text8 = nullptr;
    QLineEdit* Text9 = nullptr;
    QLineEdit* Text10 = nullptr;
    QLineEdit* Text11 = nullptr;
    QComboBox* Combo1 = nullptr;
    QComboBox* Combo2 = nullptr;
    QComboBox* Combo3 = nullptr;
    QPushButton* Command1 = nullptr;
    QPushButton* Command3 = nullptr;
    QPushButton* Command4 = nullptr;
    QPushButton* Command5 = nullptr;
    QPushButton* Command6 = nullptr;
    QMenu* MenuFile = nullptr;
    QAction* MenuOpen = nullptr;
    QAction* MenuSave = nullptr;
    QAction* MenuExit = nullptr;
    QTimer* Timer1 = nullptr;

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
