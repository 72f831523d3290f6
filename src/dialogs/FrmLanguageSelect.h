#pragma once

#include <QIcon>
#include <QWidget>

class QLabel;
class QPushButton;
class QRadioButton;

namespace tarvelo {

struct ApplicationState;

// The language question of a first start on a Japanese or Chinese system. It is the only window
// on screen (no main window exists yet), so it is a plain top-level window, not a dialog over the
// main window. OK writes Language.dat; closing by the frame keeps the choice for this run only.
class FrmLanguageSelect final : public QWidget {
    Q_OBJECT
public:
    explicit FrmLanguageSelect(ApplicationState& state, const QIcon& icon = QIcon(), QWidget* parent = nullptr);

signals:
    // Once, when the window closes by either way (emitted from its close event: a receiver that
    // disposes of the window uses deleteLater()); start-up then loads the main window.
    void finished();

protected:
    void closeEvent(QCloseEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;

private:
    void applyCaptions();
    void confirm();

    ApplicationState& m_state;
    QLabel* m_label1;
    QRadioButton* m_option1;
    QRadioButton* m_option2;
    QPushButton* m_command1;
    bool m_finished = false;
};

}  // namespace tarvelo
