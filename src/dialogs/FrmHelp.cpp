/*
 * Builds the about box and answers its two buttons and the two drop areas beside its texts. The
 * constructor makes and places the widgets, connects them, and leaves the texts to
 * ApplyCaptions(). A drop on either area is reported to m_gesture, which alone decides whether the
 * credits screen opens; the areas themselves only show or lose the picture. The system-information
 * button runs the launcher handed to the constructor and speaks up only when the start fails.
 */
#include "dialogs/FrmHelp.h"

#include "dialogs/AppIcon.h"
#include "common/Version.h"
#include "dialogs/FrmSecretform.h"
#include "widgets/LanguageFonts.h"
#include "i18n/StringTable.h"
#include "platform/MessageBox.h"
#include "widgets/PictureBox.h"
#include "platform/Platform.h"

#include <QFrame>
#include <QGridLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

#include <utility>

namespace tarvelo {

namespace {

// Smaller than kPictureBoxExtent, so a 48 by 48 icon fits in its box with 8 pixels over in each
// direction.
constexpr int kIconExtent = 48;

constexpr int kPictureBoxExtent = 56;

// The fixed size gives the two drop areas room while they hold no picture, and keeps the layout
// still when a drop sets or clears one.
PictureBox* MakePictureBox(const char* name, QWidget* parent)
{
    auto* box = new PictureBox(parent);
    box->setObjectName(QString::fromLatin1(name));
    box->setFixedSize(kPictureBoxExtent, kPictureBoxExtent);
    return box;
}

QLabel* MakeLabel(const char* name, QWidget* parent)
{
    auto* label = new QLabel(parent);
    label->setObjectName(QString::fromLatin1(name));
    return label;
}

QPushButton* MakeButton(const char* name, QWidget* parent)
{
    auto* button = new QPushButton(parent);
    button->setObjectName(QString::fromLatin1(name));
    button->setMinimumWidth(110);
    return button;
}

}  // namespace

// Each widget gets this dialog as its parent, so Qt deletes it with the dialog and the plain
// pointers need no clean-up. They are all set before the body runs, so ApplyCaptions() can use
// them without a null check.
FrmHelp::FrmHelp(ApplicationState& state, Platform& platform, QWidget* mainWindow, SystemInfoLauncher systemInfo)
    : TarveloDialog(state, platform, mainWindow),
      m_systemInfo(std::move(systemInfo)),
      m_picIcon(MakePictureBox("picIcon", this)),
      m_picture1(MakePictureBox("Picture1", this)),
      m_picture2(MakePictureBox("Picture2", this)),
      m_lblTitle(MakeLabel("lblTitle", this)),
      m_lblVersion(MakeLabel("lblVersion", this)),
      m_lblDescription(MakeLabel("lblDescription", this)),
      m_lblDisclaimer(MakeLabel("lblDisclaimer", this)),
      m_cmdOK(MakeButton("cmdOK", this)),
      m_cmdSysInfo(MakeButton("cmdSysInfo", this))
{
    setObjectName(QStringLiteral("FrmHelp"));
    setWindowIcon(AppIcon());

    m_picIcon->setPixmap(AppIcon().pixmap(kIconExtent));
    m_picIcon->setDraggable(true);
    m_picture1->setAcceptDrops(true);
    m_picture2->setAcceptDrops(true);

    QFont titleFont = m_lblTitle->font();
    titleFont.setBold(true);
    m_lblTitle->setFont(titleFont);
    m_lblDescription->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    // Wrapped, so that a long warning grows downwards instead of widening a dialog that takes its
    // size from its contents.
    m_lblDisclaimer->setWordWrap(true);
    m_lblDisclaimer->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    m_cmdOK->setDefault(true);

    auto* texts = new QVBoxLayout;
    texts->setSpacing(4);
    texts->addWidget(m_lblTitle);
    texts->addWidget(m_lblVersion);
    texts->addWidget(m_lblDescription);
    texts->addStretch(1);

    auto* rule = new QFrame(this);
    rule->setFrameShape(QFrame::HLine);
    rule->setFrameShadow(QFrame::Sunken);

    auto* buttons = new QVBoxLayout;
    buttons->addWidget(m_cmdOK);
    buttons->addWidget(m_cmdSysInfo);
    buttons->addStretch(1);

    auto* layout = new QGridLayout(this);
    layout->setContentsMargins(16, 16, 16, 16);
    layout->setHorizontalSpacing(16);
    layout->setVerticalSpacing(8);
    layout->addWidget(m_picIcon, 0, 0, Qt::AlignTop);
    // The texts span rows 0 and 1 and columns 1 and 2, which puts them beside both the icon and
    // the first drop area.
    layout->addLayout(texts, 0, 1, 2, 2);
    layout->addWidget(m_picture1, 1, 0, Qt::AlignTop);
    layout->addWidget(rule, 2, 0, 1, 3);
    layout->addWidget(m_picture2, 3, 0, Qt::AlignTop);
    layout->addWidget(m_lblDisclaimer, 3, 1);
    layout->addLayout(buttons, 3, 2);
    layout->setColumnStretch(1, 1);
    layout->setColumnMinimumWidth(1, 300);
    // An about box keeps the size its texts need.
    layout->setSizeConstraint(QLayout::SetFixedSize);

    connect(m_cmdOK, &QPushButton::clicked, this, &QWidget::close);
    connect(m_cmdSysInfo, &QPushButton::clicked, this, &FrmHelp::showSystemInfo);
    // The first area needs the dropped picture in order to show it. The second handler takes no
    // argument, which Qt allows for a slot, because it only needs to know that a drop happened.
    connect(m_picture1, &PictureBox::pictureBoxDropped, this, &FrmHelp::onPicture1Drop);
    connect(m_picture2, &PictureBox::pictureBoxDropped, this, &FrmHelp::onPicture2Drop);

    ApplyCaptions();
    m_gesture.reset();
}

void FrmHelp::ApplyCaptions()
{
    const QString title = ResString(m_state, kStrAppTitle);
    setWindowTitle(title);
    m_lblTitle->setText(title);
    m_lblVersion->setText(VersionText());
    // The two line breaks leave blank space between the version and the notice.
    m_lblDescription->setText(QStringLiteral("\n\n") + LegalNotice());
    m_lblDisclaimer->setText(ResString(m_state, kStrAboutWarning));
    m_cmdOK->setText(ResString(m_state, kStrOk));
    m_cmdSysInfo->setText(ResString(m_state, kStrSystemInfo));
    ApplyLanguageFonts(m_state, this);
}

// A successful start shows nothing. NotInstalled has a message of its own, and every other failure
// shares the not-started one.
void FrmHelp::showSystemInfo()
{
    const SystemInfoResult result = LaunchSystemInfo(m_systemInfo);
    if (result == SystemInfoResult::Started) return;
    // A button that silently does nothing looks broken.
    const int message = result == SystemInfoResult::NotInstalled ? kStrNoSystemInfoProgram : kStrSystemInfoNotStarted;
    ShowMessage(m_platform.messages, ResString(m_state, message), MsgButtons::Ok, MsgIcon::Information,
                MessageBoxTitle(m_state));
}

void FrmHelp::onPicture1Drop(const QPixmap& picture)
{
    m_picture1->setPixmap(picture);
    m_gesture.pictureDroppedOnFirstArea();
}

// The first area is emptied whether or not the gesture is complete, so after a drop here the user
// begins again with the icon.
void FrmHelp::onPicture2Drop()
{
    const bool open = m_gesture.pictureDroppedOnSecondArea();
    m_picture1->clear();
    if (open) showCredits();
}

// m_credits is a QPointer and turns null when the screen is deleted, so a deleted screen is
// replaced by a new one and an existing one is reused.
void FrmHelp::showCredits()
{
    // One credits screen at a time: the gesture again brings the open one to the front.
    if (!m_credits) m_credits = new FrmSecretform(this);
    // show() brings back a screen that was only hidden; raise() and activateWindow() matter for
    // one that is already visible behind another window.
    m_credits->show();
    m_credits->raise();
    m_credits->activateWindow();
}

}  // namespace tarvelo

#include "moc_FrmHelp.cpp"
