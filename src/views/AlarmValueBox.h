#pragma once

#include <QLineEdit>

namespace tarvelo {

struct ApplicationState;
struct Platform;

// One of the main window's three alarm value boxes, bound to TWA_Alarm, STEL_Alarm or C_Alarm.
// Every change of the text goes into the variable when it is 0 to 10; leaving the box (or Enter)
// needs a usable value of 0.001 to 10, otherwise the range message comes and the focus stays.
class AlarmValueBox : public QLineEdit {
    Q_OBJECT
public:
    AlarmValueBox(ApplicationState& state, Platform& platform, double ApplicationState::*variable,
                  QWidget* parent = nullptr);

    // Shows the variable as its general decimal text; the change rule runs on it like on typing.
    void showVariable();

protected:
    void focusInEvent(QFocusEvent* event) override;
    void focusOutEvent(QFocusEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;

private:
    void onTextChanged(const QString& text);
    // The leave check: true when the value lets the focus go.
    bool checkLeave();
    void showRangeMessage();

    ApplicationState& m_state;
    Platform& m_platform;
    double ApplicationState::*m_variable;
    bool m_reportingRange = false;
};

}  // namespace tarvelo
