#pragma once

#include <QDialog>

class QLabel;
class QListWidget;
class QTimer;

namespace tarvelo {

// The hidden credits screen: a dedication and the teams behind the instrument and this program,
// one line a second, in a cycle of twenty seconds that repeats until the window closes.
class FrmSecretform : public QDialog {
    Q_OBJECT
public:
    explicit FrmSecretform(QWidget* parent);

    // One tick of Timer1.
    void tick();

private:
    void addOpeningLines();

    QTimer* m_timer1;
    QLabel* m_picture1;
    QLabel* m_label1;
    QListWidget* m_list1;
    qint16 m_tickCounter = 0;
};

}  // namespace tarvelo
