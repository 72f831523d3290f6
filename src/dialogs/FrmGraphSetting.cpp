#include "dialogs/FrmGraphSetting.h"

#include "dialogs/DialogLayout.h"
#include "widgets/LanguageFonts.h"
#include "i18n/StringTable.h"
#include "platform/MessageBox.h"
#include "platform/Platform.h"

#include <QCheckBox>
#include <QGroupBox>
#include <QPushButton>
#include <QVBoxLayout>

namespace tarvelo {
namespace {

// Check1 to Check9 in order: the two relative series, the four mass series, the three alarm lines.
constexpr Flag ApplicationState::*kFlags[] = {
    &ApplicationState::RelativeCFlg, &ApplicationState::RelativeIntegratedFlg,
    &ApplicationState::MassCFlg,     &ApplicationState::MassIntegratedFlg,
    &ApplicationState::MassTWAFlg,   &ApplicationState::MassSTELFlg,
    &ApplicationState::AlarmCFlg,    &ApplicationState::AlarmTWAFlg,
    &ApplicationState::AlarmSTELFlg,
};

// Boxes by index: the relative group, the mass series and the alarm lines, each with its frame.
constexpr int kFirstRelative = 0, kLastRelative = 1;
constexpr int kFirstMass = 2, kLastMass = 5;
constexpr int kFrameOfBox[] = {0, 0, 1, 1, 1, 1, 2, 2, 2};

}  // namespace

FrmGraphSetting::FrmGraphSetting(ApplicationState& state, Platform& platform, QWidget* mainWindow)
    : TarveloDialog(state, platform, mainWindow)
{
    setObjectName(QStringLiteral("FrmGraphSetting"));
    buildLayout();
    applyCaptions();
    for (int box = 0; box < kBoxes; ++box) m_copy[box] = flag(box);
    synchronise();
}

void FrmGraphSetting::buildLayout()
{
    auto* layout = new QVBoxLayout(this);
    std::array<QVBoxLayout*, 3> frameLayouts{};
    for (int i = 0; i < static_cast<int>(m_frame.size()); ++i) {
        m_frame[i] = new QGroupBox(this);
        m_frame[i]->setObjectName(QStringLiteral("Frame%1").arg(i + 1));
        frameLayouts[i] = new QVBoxLayout(m_frame[i]);
        layout->addWidget(m_frame[i]);
    }
    for (int box = 0; box < kBoxes; ++box) {
        m_check[box] = new QCheckBox(m_frame[kFrameOfBox[box]]);
        m_check[box]->setObjectName(QStringLiteral("Check%1").arg(box + 1));
        frameLayouts[kFrameOfBox[box]]->addWidget(m_check[box]);
        // A click, by mouse or keyboard, sets the flag at once; a series box also rechecks which
        // group may be chosen.
        connect(m_check[box], &QCheckBox::clicked, this, [this, box](bool checked) {
            flag(box) = checked ? kTrue : kFalse;
            if (box <= kLastMass) synchronise();
        });
    }

    m_ok = NewDialogButton(this, QStringLiteral("Command1"), ButtonRole::Ok);
    m_cancel = NewDialogButton(this, QStringLiteral("Command2"));
    connect(m_ok, &QPushButton::clicked, this, [this] {
        // A refused close must not leave the dialog accepted, or a later Cancel would keep the changes.
        m_accepted = true;
        if (!close()) m_accepted = false;
    });
    connect(m_cancel, &QPushButton::clicked, this, &QWidget::close);
    layout->addSpacing(4);
    layout->addLayout(ButtonRow({m_ok, m_cancel}));
    layout->setSizeConstraint(QLayout::SetFixedSize);
}

void FrmGraphSetting::applyCaptions()
{
    auto text = [this](int id) { return ResString(m_state, id); };
    const std::array<QString, kBoxes> captions = {
        text(kStrRelativeConcentrationCpm),
        text(kStrRelativeIntegratedCpm),
        text(kStrMassCSeriesTitle),
        text(kStrMassConcentration) + text(kStrIntegratedSuffix) + QLatin1Char(' ') + text(kStrMgM3Suffix),
        text(kStrMassTwaSeriesTitle),
        text(kStrMassStelSeriesTitle),
        text(kStrAlarmValueC),
        text(kStrAlarmValueTwa),
        text(kStrAlarmValueStel)};
    setWindowTitle(text(kStrGraphSettingTitle));
    for (int box = 0; box < kBoxes; ++box) m_check[box]->setText(captions[box]);
    m_ok->setText(text(kStrOk));
    m_cancel->setText(text(kStrCancel));
    ApplyLanguageFonts(m_state, this);
}

void FrmGraphSetting::synchronise()
{
    for (int box = 0; box < kBoxes; ++box) m_check[box]->setChecked(flag(box) != kFalse);
    const int relative = checkedCount(kFirstRelative, kLastRelative);
    const int mass = checkedCount(kFirstMass, kLastMass);
    for (int box = 0; box < kBoxes; ++box) {
        const bool relativeBox = box <= kLastRelative;
        m_check[box]->setEnabled(relative > 0 ? relativeBox : mass > 0 ? !relativeBox : true);
    }
}

Flag& FrmGraphSetting::flag(int box) const
{
    return m_state.*kFlags[box];
}

int FrmGraphSetting::checkedCount(int first, int last) const
{
    int count = 0;
    for (int box = first; box <= last; ++box) count += m_check[box]->isChecked() ? 1 : 0;
    return count;
}

bool FrmGraphSetting::canClose()
{
    // Alarm lines alone draw nothing to compare them with, so they do not count as a choice.
    if (checkedCount(kFirstRelative, kLastRelative) + checkedCount(kFirstMass, kLastMass) > 0) return true;
    ShowMessage(m_platform.messages, ResString(m_state, kStrNoGraphSelected), MsgButtons::Ok, MsgIcon::None,
                MessageBoxTitle(m_state));
    return false;
}

void FrmGraphSetting::onClosing()
{
    if (m_accepted) return;
    for (int box = 0; box < kBoxes; ++box) flag(box) = m_copy[box];
}

}  // namespace tarvelo

#include "moc_FrmGraphSetting.cpp"
