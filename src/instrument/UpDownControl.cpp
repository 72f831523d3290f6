/*
 * Steps a whole number up or down with two auto-repeating arrow buttons. Clicks, setRange and
 * outside callers all go through setValue, which clamps, emits valueChanged on a real change and
 * has updateButtons disable the arrow that has reached its limit.
 */
#include "instrument/UpDownControl.h"

#include <QToolButton>
#include <QVBoxLayout>

#include <algorithm>

namespace tarvelo {
namespace {

constexpr int kButtonWidth = 17;
constexpr int kRepeatDelayMs = 400;
constexpr int kRepeatIntervalMs = 60;

QToolButton* MakeArrow(Qt::ArrowType arrow, QWidget* parent)
{
    auto* button = new QToolButton(parent);
    button->setArrowType(arrow);
    button->setAutoRepeat(true);
    button->setAutoRepeatDelay(kRepeatDelayMs);
    button->setAutoRepeatInterval(kRepeatIntervalMs);
    // Clicking an arrow leaves the keyboard focus where it was.
    button->setFocusPolicy(Qt::NoFocus);
    button->setFixedWidth(kButtonWidth);
    button->setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Expanding);
    return button;
}

}  // namespace

UpDownControl::UpDownControl(QWidget* parent)
    : QWidget(parent), m_up(MakeArrow(Qt::UpArrow, this)), m_down(MakeArrow(Qt::DownArrow, this))
{
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    layout->addWidget(m_up);
    layout->addWidget(m_down);
    setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Preferred);
    connect(m_up, &QToolButton::clicked, this, [this] { setValue(m_value + 1); });
    connect(m_down, &QToolButton::clicked, this, [this] { setValue(m_value - 1); });
    // The range starts as 0 to 0, so both arrows are disabled until setRange widens it.
    updateButtons();
}

void UpDownControl::setRange(int minimum, int maximum)
{
    m_minimum = minimum;
    // std::clamp needs its lower bound not to exceed the upper one.
    m_maximum = std::max(minimum, maximum);
    setValue(m_value);
    // setValue returns early when the value stays: going from 0..5 to 0..10 at value 5 must still
    // enable the up arrow.
    updateButtons();
}

void UpDownControl::setValue(int value)
{
    const int kept = std::clamp(value, m_minimum, m_maximum);
    if (kept == m_value) return;
    m_value = kept;
    updateButtons();
    emit valueChanged(m_value);
}

void UpDownControl::updateButtons()
{
    m_up->setEnabled(m_value < m_maximum);
    m_down->setEnabled(m_value > m_minimum);
}

}  // namespace tarvelo

#include "moc_UpDownControl.cpp"
