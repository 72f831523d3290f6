#pragma once

#include <QWidget>

class QToolButton;

namespace tarvelo {

// The pair of arrows beside a number box: a whole number within a range, one step up or down per
// click, repeating while an arrow is held.
class UpDownControl : public QWidget {
    Q_OBJECT
public:
    explicit UpDownControl(QWidget* parent = nullptr);

    void setRange(int minimum, int maximum);
    int minimum() const { return m_minimum; }
    int maximum() const { return m_maximum; }
    int value() const { return m_value; }
    // Kept within the range; valueChanged only when the value changes.
    void setValue(int value);

    QToolButton* upButton() const { return m_up; }
    QToolButton* downButton() const { return m_down; }

signals:
    void valueChanged(int value);

private:
    void updateButtons();

    QToolButton* m_up;
    QToolButton* m_down;
    int m_minimum = 0;
    int m_maximum = 0;
    int m_value = 0;
};

}  // namespace tarvelo
