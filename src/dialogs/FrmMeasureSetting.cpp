/*
 * Edits the number of samples and the sampling interval and shows the total duration they give.
 * Each keystroke runs through onEdited(), which checks the value, stores it in ApplicationState,
 * recomputes the total and refills the fields from the state. The lower limit is checked only when
 * a field is left, so that a value can pass through 0 while it is being typed. A refused entry
 * goes back to the value found at opening, and closing without OK puts back all the values. The
 * interval is held in seconds, although its state member is called MeasureTime_Minute.
 */
#include "dialogs/FrmMeasureSetting.h"

#include "common/ApplicationState.h"
#include "dialogs/AccessibleTimeParts.h"
#include "dialogs/DialogLayout.h"
#include "dialogs/FieldFocus.h"
#include "common/NumberText.h"
#include "widgets/LanguageFonts.h"
#include "i18n/StringTable.h"
#include "platform/MessageBox.h"
#include "platform/Platform.h"

#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

#include <cmath>

namespace tarvelo {
namespace {

// What each field accepts: 0 up to the maximum while typing, at least 1 once the field is left.
struct FieldRule {
    double typingMaximum;
    // Appended to the over-range message. It is plain text, so it must be changed by hand together
    // with typingMaximum or kLeavingMinimum.
    const char* rangeSuffix;
};
constexpr FieldRule kNumberRule{65500, "(1-65500)"};
constexpr FieldRule kIntervalRule{900, "(1-900)"};
constexpr double kLeavingMinimum = 1;

constexpr int kSecondsPerHour = 3600;
constexpr int kSecondsPerMinute = 60;

// Rewrites a field only when its text changes, keeping the cursor where the user was typing.
void rewrite(QLineEdit* field, const QString& text)
{
    // Leaving equal text alone also keeps the selection, which setText() would drop.
    if (field->text() == text) return;
    const int cursor = field->cursorPosition();
    field->setText(text);
    // setText() moves the cursor to the end, so the old position is put back, cut to the new
    // length: position 3 becomes 1 when the new text has one character.
    field->setCursorPosition(qMin(cursor, static_cast<int>(text.size())));
}

}  // namespace

FrmMeasureSetting::FrmMeasureSetting(ApplicationState& state, Platform& platform, QWidget* mainWindow)
    : TarveloDialog(state, platform, mainWindow)
{
    setObjectName(QStringLiteral("FrmMeasureSetting"));
    buildLayout();
    applyCaptions();
    // Must come before computeTotal(), which overwrites the totals. The values are listed in the
    // order of the members of Values.
    m_copy = {m_state.MeasureNumber,         m_state.MeasureTime_Hour,        m_state.MeasureTime_Minute,
              m_state.TotalMeasureTime_Hour, m_state.TotalMeasureTime_Minute, m_state.TotalMeasureTime_Second};
    // Totals kept in the settings file need not follow from the number and interval shown beside them
    // (the stored defaults do not): the dialog shows the duration of what it shows. Cancel still puts
    // the stored totals back.
    computeTotal();
    refill();

    for (Field field : {Field::Number, Field::Interval}) {
        // textEdited reports only the user's changes, not setText(), so refill() can rewrite the
        // fields without calling onEdited() again.
        connect(edit(field), &QLineEdit::textEdited, this, [this, field] { onEdited(field); });
        SelectAllOnEntry(edit(field));
        OnFieldLeft(edit(field), [this, field] { onLeft(field); });
    }
}

void FrmMeasureSetting::buildLayout()
{
    // Index 0 stays null in both arrays so that an index equals the number in the object name;
    // loops over them must start at 1.
    for (int i = 1; i < static_cast<int>(m_label.size()); ++i) {
        m_label[i] = new QLabel(this);
        m_label[i]->setObjectName(QStringLiteral("Label%1").arg(i));
    }
    const int fieldWidth = fontMetrics().horizontalAdvance(QStringLiteral("0000000")) + 12;
    for (int i = 1; i < static_cast<int>(m_text.size()); ++i) {
        m_text[i] = new QLineEdit(this);
        m_text[i]->setObjectName(QStringLiteral("Text%1").arg(i));
        m_text[i]->setAlignment(Qt::AlignRight);
        m_text[i]->setFixedWidth(fieldWidth);
    }
    // The three parts of the total are results, shown but not open to typing.
    for (int i : {4, 5, 6}) m_text[i]->setEnabled(false);
    // The hour part of the interval belongs to an older unit; it is kept but never edited here.
    m_text[2]->hide();
    m_label[4]->hide();

    auto row = [](std::initializer_list<QWidget*> widgets) {
        auto* line = new QHBoxLayout;
        for (QWidget* widget : widgets) line->addWidget(widget);
        line->addStretch(1);
        return line;
    };
    auto* grid = new QGridLayout;
    grid->addWidget(m_label[1], 0, 0);
    grid->addLayout(row({m_text[1]}), 0, 1);
    grid->addWidget(m_label[2], 1, 0);
    grid->addLayout(row({m_text[3], m_label[7]}), 1, 1);
    grid->addWidget(m_label[3], 2, 0);
    grid->addLayout(row({m_text[4], m_label[6], m_text[5], m_label[5], m_text[6], m_label[8]}), 2, 1);
    grid->setColumnStretch(1, 1);
    m_label[1]->setBuddy(m_text[1]);
    m_label[2]->setBuddy(m_text[3]);

    m_ok = NewDialogButton(this, QStringLiteral("Command1"), ButtonRole::Ok);
    m_cancel = NewDialogButton(this, QStringLiteral("Command2"));
    // Nothing else in this class sets m_accepted after its initial false, so it depends on this
    // call that onClosing() keeps the values after OK.
    ConnectOkCancel(this, m_ok, m_cancel, m_accepted);

    LayOutFormAndButtons(this, grid, {m_ok, m_cancel});
}

void FrmMeasureSetting::applyCaptions()
{
    static constexpr std::pair<int, int> kLabelIds[] = {
        {1, kStrNumberOfMeasuringTimes}, {2, kStrSamplingTimeLabel}, {3, kStrTotalMeasureTime}, {4, kStrHoursSuffix},
        {5, kStrMinuteSeparator},        {6, kStrHoursSuffix},       {7, kStrSeconds},          {8, kStrSecondSuffix}};
    setWindowTitle(ResString(m_state, kStrMeasureSettingTitle));
    for (const auto& [label, id] : kLabelIds) m_label[label]->setText(ResString(m_state, id));
    NameTimeParts(m_state, *m_label[3],
                  {{m_text[4], TimePart::Hours}, {m_text[5], TimePart::Minutes}, {m_text[6], TimePart::Seconds}});
    m_ok->setText(ResString(m_state, kStrOk));
    m_cancel->setText(ResString(m_state, kStrCancel));
    ApplyLanguageFonts(m_state, this);
}

// Shows what the state holds, not what was typed, so an interval rounded by onEdited() appears
// rounded in its field.
void FrmMeasureSetting::refill()
{
    rewrite(m_text[1], GeneralNumberForm(m_state.MeasureNumber));
    rewrite(m_text[2], GeneralNumberForm(m_state.MeasureTime_Hour));
    rewrite(m_text[3], GeneralNumberForm(m_state.MeasureTime_Minute));
    rewrite(m_text[4], GeneralNumberForm(m_state.TotalMeasureTime_Hour));
    rewrite(m_text[5], GeneralNumberForm(m_state.TotalMeasureTime_Minute));
    rewrite(m_text[6], GeneralNumberForm(m_state.TotalMeasureTime_Second));
}

// Splits number times interval into hours, minutes and seconds. 250 samples at 15 seconds give
// 3750 seconds: 1 hour leaves 150, which is 2 minutes and 30 seconds. The product is a double, so
// the largest entries, 65500 times 900 or 58950000 seconds (16375 hours), do not overflow the
// qint16 of the interval.
void FrmMeasureSetting::computeTotal()
{
    const double seconds = m_state.MeasureTime_Minute * m_state.MeasureNumber;
    const double hours = std::floor(seconds / kSecondsPerHour);
    const double minutes = std::floor((seconds - hours * kSecondsPerHour) / kSecondsPerMinute);
    m_state.TotalMeasureTime_Hour = hours;
    m_state.TotalMeasureTime_Minute = minutes;
    m_state.TotalMeasureTime_Second = seconds - hours * kSecondsPerHour - minutes * kSecondsPerMinute;
}

void FrmMeasureSetting::onEdited(Field field)
{
    const FieldRule& rule = field == Field::Number ? kNumberRule : kIntervalRule;
    const double typed = LenientNumber(edit(field)->text()) + 0.0;  // "-0" reads as plain 0
    // Tested before the rounding below, so 900.4 is refused rather than rounded to 900, and what
    // remains fits in a qint16.
    if (typed < 0 || typed > rule.typingMaximum) {
        rejectEntry(field);
        return;
    }
    if (field == Field::Number)
        m_state.MeasureNumber = typed;
    else
        m_state.MeasureTime_Minute = static_cast<qint16>(RoundHalfEven(typed));
    computeTotal();
    refill();
}

// Tests the stored value, not the text. An interval typed as 0.4 was stored as 0 and is therefore
// refused here.
void FrmMeasureSetting::onLeft(Field field)
{
    if (value(field) < kLeavingMinimum) rejectEntry(field);
}

// Restores the value found at opening, not the last accepted one. If the dialog opened with 100
// samples and the user types 65501, the first four digits are accepted one by one, the fifth is
// refused and the field returns to 100, not 6550. The other field keeps its edits.
void FrmMeasureSetting::rejectEntry(Field field)
{
    const FieldRule& rule = field == Field::Number ? kNumberRule : kIntervalRule;
    ShowMessage(m_platform.messages, ResString(m_state, kStrOverRange) + QLatin1String(rule.rangeSuffix),
                MsgButtons::Ok, MsgIcon::Critical, MessageBoxTitle(m_state));
    if (field == Field::Number)
        m_state.MeasureNumber = m_copy.measureNumber;
    else
        m_state.MeasureTime_Minute = m_copy.measureTimeMinute;
    // The totals follow the restored value, so the dialog never shows a duration of another number.
    computeTotal();
    refill();
}

double FrmMeasureSetting::value(Field field) const
{
    return field == Field::Number ? m_state.MeasureNumber : m_state.MeasureTime_Minute;
}

// The interval is edited in Text3; Text2 is the hidden hour part.
QLineEdit* FrmMeasureSetting::edit(Field field) const
{
    return field == Field::Number ? m_text[1] : m_text[3];
}

// Edits are already in the state by now, so OK has nothing to write and every other way out must
// undo them. The totals are copied back rather than recomputed, since the stored ones may differ
// from number times interval.
void FrmMeasureSetting::onClosing()
{
    if (m_accepted) return;
    m_state.MeasureNumber = m_copy.measureNumber;
    m_state.MeasureTime_Hour = m_copy.measureTimeHour;
    m_state.MeasureTime_Minute = m_copy.measureTimeMinute;
    m_state.TotalMeasureTime_Hour = m_copy.totalHour;
    m_state.TotalMeasureTime_Minute = m_copy.totalMinute;
    m_state.TotalMeasureTime_Second = m_copy.totalSecond;
}

}  // namespace tarvelo

#include "moc_FrmMeasureSetting.cpp"
