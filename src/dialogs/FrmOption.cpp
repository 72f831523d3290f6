/*
 * Lets the user pick the data folder and, once revealed by a key, the language and the mode. The
 * controls write straight into ApplicationState while the dialog is open; m_copy holds the folder
 * to go back to. confirmChoices() checks or creates the folder and sets m_accepted, and
 * onClosing() restores m_copy if that flag is still false, so a path that gives up simply closes
 * without setting it. The folder chooser shares the same state, and canClose() holds this dialog
 * open until the chooser is gone.
 */
#include "dialogs/FrmOption.h"

#include "common/ApplicationState.h"
#include "dialogs/DialogLayout.h"
#include "dialogs/FieldFocus.h"
#include "dialogs/FrmDriveList.h"
#include "i18n/Language.h"
#include "widgets/LanguageFonts.h"
#include "i18n/StringTable.h"
#include "platform/MessageBox.h"
#include "platform/Platform.h"

#include <QDir>
#include <QFileInfo>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QIcon>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTabBar>
#include <QTabWidget>
#include <QVBoxLayout>

namespace tarvelo {
namespace {

// The values index m_option and number the object names Option1 to Option4. buildLayout() also
// relies on their order: the first two belong to the language frame, the last two to the mode
// frame.
enum Choice { English = 1, SystemLanguage, Run, Debug };

// Widths of the folder button: wide enough for the two characters of the Japanese caption, or just
// the picture; in twips, 1440 to the inch.
constexpr int kCaptionButtonTwips = 510;
constexpr int kPictureButtonTwips = 345;
constexpr double kTwipsPerInch = 1440.0;

// A name no folder can have here. A relative name would land wherever the program happens to run.
bool isBadFolderName(const QString& folder)
{
    return folder.isEmpty() || folder.contains(QChar(u'\0')) || QDir::isRelativePath(folder);
}

}  // namespace

FrmOption::FrmOption(ApplicationState& state, Platform& platform, QWidget* mainWindow, VolumeCatalog& volumes)
    : TarveloDialog(state, platform, mainWindow), m_volumes(volumes)
{
    setObjectName(QStringLiteral("FrmOption"));
    buildLayout();
    applyCaptions();
    m_copy = m_state.DefaultFolder;
    m_folder->setText(m_state.DefaultFolder);
}

void FrmOption::buildLayout()
{
    m_tab = new QTabWidget(this);
    m_tab->setObjectName(QStringLiteral("SSTab1"));
    auto* page = new QWidget(m_tab);
    m_tab->addTab(page, QString());
    m_tab->tabBar()->setFocusPolicy(Qt::StrongFocus);  // a click on the tab gives it the keys
    // With the focus on the tab bar, key presses go there first, so eventFilter() has to watch it
    // to see the support keys.
    m_tab->tabBar()->installEventFilter(this);

    m_folderLabel = new QLabel(page);
    m_folderLabel->setObjectName(QStringLiteral("Label1"));
    m_folder = new QLineEdit(page);
    m_folder->setObjectName(QStringLiteral("Text1"));
    m_folder->setMinimumWidth(fontMetrics().averageCharWidth() * 48);
    m_folderLabel->setBuddy(m_folder);
    m_folderButton = new QPushButton(page);
    m_folderButton->setObjectName(QStringLiteral("Command3"));
    m_folderButton->setAutoDefault(false);

    for (int i = 0; i < static_cast<int>(m_frame.size()); ++i) {
        m_frame[i] = new QGroupBox(page);
        m_frame[i]->setObjectName(QStringLiteral("Frame%1").arg(i + 1));
        m_frame[i]->hide();
    }
    for (int i = English; i <= Debug; ++i) {
        // Radio buttons exclude each other only among children of the same parent. The separate
        // frames are what let one language and one mode be checked at the same time.
        m_option[i] = new QRadioButton(m_frame[i <= SystemLanguage ? 0 : 1]);
        m_option[i]->setObjectName(QStringLiteral("Option%1").arg(i));
    }
    for (int frame = 0; frame < 2; ++frame) {
        auto* column = new QVBoxLayout(m_frame[frame]);
        // Frame 0 gets buttons 1 and 2, frame 1 gets buttons 3 and 4.
        column->addWidget(m_option[2 * frame + 1]);
        column->addWidget(m_option[2 * frame + 2]);
    }

    auto* grid = new QGridLayout(page);
    grid->addWidget(m_folderLabel, 0, 0, 1, 2);
    grid->addWidget(m_folder, 1, 0);
    grid->addWidget(m_folderButton, 1, 1);
    auto* frames = new QHBoxLayout;
    frames->addWidget(m_frame[0], 1);
    frames->addWidget(m_frame[1], 1);
    grid->addLayout(frames, 2, 0, 1, 2);
    grid->setColumnStretch(0, 1);

    m_ok = NewDialogButton(this, QStringLiteral("Command1"), ButtonRole::Ok);
    m_cancel = NewDialogButton(this, QStringLiteral("Command2"));
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(m_tab);
    layout->addLayout(ButtonRow({m_ok, m_cancel}));
    layout->setSizeConstraint(QLayout::SetFixedSize);

    // textEdited is emitted for the user's typing but not for setText(), so refreshing the field
    // from the state does not write back into it.
    connect(m_folder, &QLineEdit::textEdited, this, [this](const QString& text) { m_state.DefaultFolder = text; });
    SelectAllOnEntry(m_folder);
    OnFieldLeft(m_folder, [this] { m_folder->setText(m_state.DefaultFolder); });
    connect(m_folderButton, &QPushButton::clicked, this, &FrmOption::openFolderChooser);
    // toggled also fires for the button that goes off, so each of these four handlers acts only
    // when its own button goes on.
    connect(m_option[English], &QRadioButton::toggled, this, [this](bool on) {
        if (on) m_state.LanguageNumber = 1;
    });
    connect(m_option[SystemLanguage], &QRadioButton::toggled, this, [this](bool on) {
        if (on) m_state.LanguageNumber = 0;
    });
    connect(m_option[Run], &QRadioButton::toggled, this, [this](bool on) {
        if (on) m_state.ProgMode = kTrue;
    });
    connect(m_option[Debug], &QRadioButton::toggled, this, [this](bool on) {
        if (on) m_state.ProgMode = kFalse;
    });
    connect(m_ok, &QPushButton::clicked, this, &FrmOption::confirmChoices);
    connect(m_cancel, &QPushButton::clicked, this, &QWidget::close);
}

void FrmOption::applyCaptions()
{
    setWindowTitle(ResString(m_state, kStrOptionTitle));
    m_tab->setTabText(0, ResString(m_state, kStrOptionTitle));
    m_folderLabel->setText(ResString(m_state, kStrOptionDataFolder));
    m_frame[0]->setTitle(ResString(m_state, kStrOptionLanguageSelect));
    m_frame[1]->setTitle(ResString(m_state, kStrOptionModeChange));
    m_ok->setText(ResString(m_state, kStrOk));
    m_cancel->setText(ResString(m_state, kStrOptionCancel));
    m_option[English]->setText(ResString(m_state, kStrOptionEnglish));
    m_option[SystemLanguage]->setText(ResString(
        m_state, m_state.SystemLanguageName == QLatin1String("Chinese") ? kStrOptionChinese : kStrOptionJapanese));
    m_option[Run]->setText(QStringLiteral("Run"));
    m_option[Debug]->setText(QStringLiteral("Debug"));
    applyFolderButton();
    // On a non-Japanese system the button shows only a folder picture.
    m_folderButton->setAccessibleName(ResString(m_state, kStrAccessibleChooseDataFolder));
    ApplyLanguageFonts(m_state, this);
}

void FrmOption::applyFolderButton()
{
    const bool eastAsianSystem = m_state.SystemLanguageName == QLatin1String("Japanese") ||
                                 m_state.SystemLanguageName == QLatin1String("Chinese");
    // At 96 dots per inch the 510 twips of the caption button give 510 * 96 / 1440 = 34 pixels,
    // and the 345 of the picture button give 23.
    const auto width = [this](int twips) { return qRound(twips * logicalDpiX() / kTwipsPerInch); };
    // Language 0 on a Japanese or Chinese system gets the caption; language 0 elsewhere and
    // language 1 get the picture. With another number the button stays as it was.
    if (m_state.LanguageNumber == 0 && eastAsianSystem) {
        m_folderButton->setFixedWidth(width(kCaptionButtonTwips));
        m_folderButton->setIcon(QIcon());
        m_folderButton->setText(ResString(m_state, kStrOptionBrowse));
    } else if (m_state.LanguageNumber == 0 || m_state.LanguageNumber == 1) {
        m_folderButton->setFixedWidth(width(kPictureButtonTwips));
        m_folderButton->setIcon(QIcon(QStringLiteral(":/dialogs/FolderButton.xpm")));
        m_folderButton->setText(QString());
    }
}

bool FrmOption::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == m_tab->tabBar() && event->type() == QEvent::KeyPress) {
        const auto* key = static_cast<QKeyEvent*>(event);
        if (key->modifiers() == Qt::NoModifier && key->key() == kRevealKey) {
            revealChoices();
            // Returning true ends the handling of the key here; the tab bar does not see it.
            return true;
        }
        if (key->modifiers() == Qt::NoModifier && key->key() == kHideKey) {
            m_frame[0]->hide();
            return true;
        }
    }
    return TarveloDialog::eventFilter(watched, event);
}

void FrmOption::revealChoices()
{
    m_frame[0]->show();
    // Checking a button runs its toggled handler, so revealing can write to the state as well:
    // with LanguageNumber 2 English gets checked and the number becomes 1. In the same way a
    // ProgMode other than kTrue is stored as kFalse.
    m_option[m_state.LanguageNumber != 0 ? English : SystemLanguage]->setChecked(true);
    m_frame[1]->show();
    m_option[m_state.ProgMode == kTrue ? Run : Debug]->setChecked(true);
}

void FrmOption::confirmChoices()
{
    const QString folder = m_state.DefaultFolder;
    if (!QFileInfo(folder).isDir()) {
        if (isBadFolderName(folder)) {
            // A name such as "data" is relative and ends here without a question. m_accepted is
            // still false, so onClosing() puts the former folder back.
            close();
            return;
        }
        const QString question = folder + QLatin1Char('\r') + ResString(m_state, kStrFolderCreateQuestion);
        if (ShowMessage(m_platform.messages, question, MsgButtons::OkCancel, MsgIcon::None, MessageBoxTitle(m_state)) ==
            MsgAnswer::Ok) {
            // One level only: a missing parent is the user's mistake, not something to build silently.
            if (!retrying([&folder] { return QDir().mkdir(folder); })) {
                close();
                return;
            }
        } else {
            // Declining to create the folder does not cancel the dialog: the former folder returns
            // to the state and OK carries on from there, including the language choice.
            m_state.DefaultFolder = m_copy;
        }
    }
    m_accepted = true;
    // m_accepted is already set, so the folder stands even if the user gives up on writing the
    // language. isVisibleTo() tells whether the frame has been revealed and not hidden again.
    if (m_frame[0]->isVisibleTo(this)) retrying([this] { return WriteLanguageChoice(m_state); });
    close();
}

bool FrmOption::retrying(const std::function<bool()>& step)
{
    while (!step()) {
        if (ShowMessage(m_platform.messages, ResString(m_state, kStrDiskNotReady), MsgButtons::RetryCancel,
                        MsgIcon::None, MessageBoxTitle(m_state)) != MsgAnswer::Retry)
            return false;
    }
    return true;
}

void FrmOption::openFolderChooser()
{
    m_state.FolderChooserCaller = 1;
    m_chooser = new FrmDriveList(m_state, m_platform, this, m_volumes);
    // The field is read again from the state because the chooser does not touch it directly.
    // Clearing m_chooser is what lets canClose() agree again; the QPointer by itself turns null
    // only when the chooser is destroyed.
    connect(m_chooser, &TarveloDialog::closed, this, [this] {
        m_folder->setText(m_state.DefaultFolder);
        m_state.FolderChooserCaller = 0;
        m_chooser = nullptr;
    });
    m_chooser->openOverMainWindow();
}

bool FrmOption::canClose()
{
    // The chooser writes into this dialog when it closes; it has to go first.
    return m_chooser.isNull();
}

void FrmOption::onClosing()
{
    if (!m_accepted) m_state.DefaultFolder = m_copy;
}

}  // namespace tarvelo

#include "moc_FrmOption.cpp"
