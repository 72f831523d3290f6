/*
 * Offers two languages as radio buttons and stores the pick in LanguageNumber the moment an option
 * is turned on. The button and the Enter keys both lead to confirm(), which saves the choice and
 * then closes the window; the frame's close box skips the saving. Both ways end in closeEvent(),
 * which tells the rest of the program that the question is over. The captions are set once, in the
 * constructor, and do not follow the choice.
 */
#include "dialogs/FrmLanguageSelect.h"

#include "common/ApplicationState.h"
#include "i18n/Language.h"
#include "widgets/LanguageFonts.h"
#include "i18n/StringTable.h"
#include "widgets/WindowTitle.h"

#include <QCloseEvent>
#include <QKeyEvent>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

namespace tarvelo {
namespace {

constexpr qint16 kSystemLanguage = 0;
constexpr qint16 kEnglish = 1;

}  // namespace

FrmLanguageSelect::FrmLanguageSelect(ApplicationState& state, const QIcon& icon, QWidget* parent)
    : QWidget(parent, Qt::Window),
      m_state(state),
      m_label1(new QLabel(this)),
      m_option1(new QRadioButton(this)),
      m_option2(new QRadioButton(this)),
      m_command1(new QPushButton(this))
{
    setObjectName(QStringLiteral("FrmLanguageSelect"));
    m_label1->setObjectName(QStringLiteral("Label1"));
    m_option1->setObjectName(QStringLiteral("Option1"));
    m_option2->setObjectName(QStringLiteral("Option2"));
    m_command1->setObjectName(QStringLiteral("Command1"));
    if (!icon.isNull()) setWindowIcon(icon);

    auto* layout = new QVBoxLayout(this);
    layout->addWidget(m_label1);
    layout->addWidget(m_option1);
    layout->addWidget(m_option2);
    layout->addWidget(m_command1, 0, Qt::AlignHCenter);
    layout->setSizeConstraint(QLayout::SetFixedSize);
    OfferOnlyTheCloseBox(*this);
    m_command1->setDefault(true);

    applyCaptions();
    // Any number other than 0 selects the English option.
    QRadioButton* chosen = m_state.LanguageNumber != kSystemLanguage ? m_option1 : m_option2;
    chosen->setChecked(true);
    // The keyboard starts on the chosen option: starting on the other one, Space would flip the choice.
    chosen->setFocus(Qt::OtherFocusReason);

    // Connected after the first setChecked(), so opening the window does not write to the state. A
    // change of option makes both buttons emit toggled; the test on the argument lets only the one
    // turned on store its number.
    connect(m_option1, &QRadioButton::toggled, this, [this](bool on) {
        if (on) m_state.LanguageNumber = kEnglish;
    });
    connect(m_option2, &QRadioButton::toggled, this, [this](bool on) {
        if (on) m_state.LanguageNumber = kSystemLanguage;
    });
    connect(m_command1, &QPushButton::clicked, this, &FrmLanguageSelect::confirm);
}

void FrmLanguageSelect::applyCaptions()
{
    setWindowTitle(ResString(m_state, kStrLanguageSelectTitle));
    m_label1->setText(ResString(m_state, kStrLanguageSelectPrompt));
    m_option1->setText(ResString(m_state, kStrLanguageSelectEnglish));
    // Every system language name other than "Chinese" gets the Japanese caption.
    m_option2->setText(ResString(m_state, m_state.SystemLanguageName == QLatin1String("Chinese")
                                              ? kStrLanguageSelectChinese
                                              : kStrLanguageSelectJapanese));
    m_command1->setText(ResString(m_state, kStrOk));
    ApplyLanguageFonts(m_state, this);
    KeepTitleWhole(*this);
}

// Saving comes first because close() emits finished() before it returns, and start-up goes on from
// there.
void FrmLanguageSelect::confirm()
{
    WriteLanguageChoice(m_state);  // a failed write still lets the program start; the question comes again
    close();
}

void FrmLanguageSelect::keyPressEvent(QKeyEvent* event)
{
    // A plain window has no default button of its own: Enter is OK, as in every dialog.
    if (event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) {
        confirm();
        return;
    }
    QWidget::keyPressEvent(event);
}

// The flag is set before the signal goes out, so a receiver that closes the window again, or a
// later second close, does not emit finished() twice.
void FrmLanguageSelect::closeEvent(QCloseEvent* event)
{
    event->accept();
    if (m_finished) return;
    m_finished = true;
    emit finished();
}

}  // namespace tarvelo

#include "moc_FrmLanguageSelect.cpp"
