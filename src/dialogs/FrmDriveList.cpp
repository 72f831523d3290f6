/*
 * Lets the user pick the default folder from a list of volumes, a folder tree or a typed path.
 * Each change goes straight into the shared state's DefaultFolder, so closing without OK has to
 * put the old value back. The constructor builds the controls, captions them, then loads the
 * volumes and shows a first folder. Opening and a change of volume both end in showDrive, which
 * moves list, tree and path together, while folderChanged carries the tree's current folder into
 * the path box and the state.
 */
#include "dialogs/FrmDriveList.h"

#include "common/ApplicationState.h"
#include "dialogs/DialogLayout.h"
#include "widgets/LanguageFonts.h"
#include "i18n/StringTable.h"
#include "platform/MessageBox.h"
#include "platform/Platform.h"

#include <QComboBox>
#include <QDir>
#include <QFileInfo>
#include <QFileSystemModel>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLineEdit>
#include <QPushButton>
#include <QScopedValueRollback>
#include <QScrollBar>
#include <QTreeView>
#include <QVBoxLayout>

namespace tarvelo {
namespace {

#ifdef Q_OS_WIN
constexpr Qt::CaseSensitivity kPathCase = Qt::CaseInsensitive;
#else
constexpr Qt::CaseSensitivity kPathCase = Qt::CaseSensitive;
#endif

// True when folder lies on the volume mounted at root, both in Qt's form with forward slashes.
bool onVolume(const QString& folder, const QString& root)
{
    if (folder.compare(root, kPathCase) == 0) return true;
    // The closing slash keeps a root from matching a sibling that merely begins alike: "/mnt/usb"
    // must not claim "/mnt/usb2/data". A root such as "/" already ends with one.
    const QString prefix = root.endsWith(u'/') ? root : root + u'/';
    return folder.startsWith(prefix, kPathCase);
}

QString qtPath(const QString& nativePath)
{
    // Cleaning drops a trailing slash, so "/media/usb/" and "/media/usb" compare as equal.
    return QDir::cleanPath(QDir::fromNativeSeparators(nativePath));
}

}  // namespace

FrmDriveList::FrmDriveList(ApplicationState& state, Platform& platform, QWidget* optionDialog, VolumeCatalog& volumes)
    : TarveloDialog(state, platform, optionDialog), m_volumes(volumes)
{
    setObjectName(QStringLiteral("FrmDriveList"));
    buildLayout();
    applyCaptions();
    load();
}

void FrmDriveList::buildLayout()
{
    m_path = new QLineEdit(this);
    m_path->setObjectName(QStringLiteral("Text1"));
    m_driveList = new QComboBox(this);
    m_driveList->setObjectName(QStringLiteral("Drive1"));

    m_model = new QFileSystemModel(this);
    m_model->setFilter(QDir::Dirs | QDir::Drives | QDir::NoDotAndDotDot);
    m_model->setReadOnly(true);
    m_dirList = new QTreeView(this);
    m_dirList->setObjectName(QStringLiteral("Dir1"));
    m_dirList->setModel(m_model);
    m_dirList->setHeaderHidden(true);
    for (int column = 1; column < m_model->columnCount(); ++column) m_dirList->hideColumn(column);
    m_dirList->setMinimumSize(300, 260);
    // The model reads folders in the background and sorts them later, so the chosen folder moves
    // down as its parents fill up. The list follows it until the user scrolls or picks another.
    const auto follow = [this] {
        if (m_following) revealCurrent();
    };
    // Queued, so that the reveal runs from the event loop after the model has finished its change,
    // not in the middle of it.
    connect(m_model, &QAbstractItemModel::rowsInserted, this, follow, Qt::QueuedConnection);
    connect(m_model, &QAbstractItemModel::layoutChanged, this, follow, Qt::QueuedConnection);
    // The scroll bar reports an action only for the user's own scrolling; scrollTo in
    // revealCurrent sets the value directly and so does not end the following.
    connect(m_dirList->verticalScrollBar(), &QScrollBar::actionTriggered, this, [this] { m_following = false; });

    m_ok = NewDialogButton(this, QStringLiteral("Command1"), ButtonRole::Ok);
    m_cancel = NewDialogButton(this, QStringLiteral("Command2"));
    ConnectOkCancel(this, m_ok, m_cancel, m_accepted);

    auto* lists = new QVBoxLayout;
    lists->addWidget(m_path);
    lists->addWidget(m_dirList, 1);
    lists->addWidget(m_driveList);
    auto* buttons = new QVBoxLayout;
    buttons->addWidget(m_ok);
    buttons->addWidget(m_cancel);
    buttons->addStretch(1);
    auto* layout = new QHBoxLayout(this);
    layout->addLayout(lists, 1);
    layout->addLayout(buttons);
}

void FrmDriveList::applyCaptions()
{
    setWindowTitle(ResString(m_state, kStrFolderSetupTitle));
    m_ok->setText(ResString(m_state, kStrOk));
    m_cancel->setText(ResString(m_state, kStrOptionCancel));
    ApplyLanguageFonts(m_state, this);
}

void FrmDriveList::load()
{
    m_drives = m_volumes.volumes();
    // Entries are added in the order of m_drives, so a list index serves as a volume index
    // everywhere below.
    for (const Volume& volume : m_drives) m_driveList->addItem(volume.label);

    // The folder tree starts in the user's home, as a drive list starts on the current drive.
    m_startFolder = QDir::toNativeSeparators(QDir::homePath());
    m_startDrive = driveOf(m_startFolder);
    // Must be taken before showDrive, which overwrites DefaultFolder through folderChanged.
    m_copy = m_state.DefaultFolder;

    int drive = m_startDrive;
    QString folder = m_startFolder;
    const QFileInfo stored(m_state.DefaultFolder);
    // An empty, relative or vanished stored folder is passed over, and the home folder is shown
    // instead.
    if (!m_state.DefaultFolder.isEmpty() && stored.isAbsolute() && stored.isDir()) {
        const int storedDrive = driveOf(m_state.DefaultFolder);
        if (storedDrive >= 0 && waitUntilReady(storedDrive)) {
            drive = storedDrive;
            folder = m_state.DefaultFolder;
        }
    }
    showDrive(drive, folder);

    // Connected after the first showDrive, which calls folderChanged itself.
    connect(m_driveList, &QComboBox::activated, this, &FrmDriveList::chooseDrive);
    connect(m_dirList->selectionModel(), &QItemSelectionModel::currentChanged, this, &FrmDriveList::folderChanged);
    // textEdited fires for typing alone, so the setText in folderChanged does not come back here.
    connect(m_path, &QLineEdit::textEdited, this, [this](const QString& text) { m_state.DefaultFolder = text; });
}

void FrmDriveList::chooseDrive(int drive)
{
    // Choosing the shown volume again keeps the folder selected in the tree.
    if (drive == m_shownDrive) return;
    if (m_volumes.state(m_drives[drive].rootPath) == VolumeState::Gone) {
        // Unplugged since the list was made: nothing to show, so the list stays where it was.
        m_driveList->setCurrentIndex(m_shownDrive);
        return;
    }
    if (waitUntilReady(drive))
        showDrive(drive, drive == m_startDrive ? m_startFolder : m_drives[drive].rootPath);
    else
        showDrive(m_startDrive, m_startFolder);
}

bool FrmDriveList::waitUntilReady(int drive)
{
    for (;;) {
        switch (m_volumes.state(m_drives[drive].rootPath)) {
            case VolumeState::Ready:
                return true;
            case VolumeState::Gone:
                return false;
            case VolumeState::NotReady:
                break;
        }
        if (ShowMessage(m_platform.messages, ResString(m_state, kStrDiskNotReady), MsgButtons::RetryCancel,
                        MsgIcon::None, MessageBoxTitle(m_state)) != MsgAnswer::Retry)
            return false;
    }
}

void FrmDriveList::showDrive(int drive, const QString& folder)
{
    // While this is set, folderChanged takes the change of current folder as the dialog's own and
    // leaves the following on.
    const QScopedValueRollback showing(m_showing, true);
    m_following = true;
    m_shownDrive = drive;
    m_driveList->setCurrentIndex(drive);
    // With no volume found for the folder (-1), the folder itself becomes the top of the tree and
    // the list shows no choice.
    const QString root = drive >= 0 ? qtPath(m_drives[drive].rootPath) : qtPath(folder);
    m_model->setRootPath(root);
    m_dirList->setRootIndex(m_model->index(root));
    const QModelIndex current = m_model->index(qtPath(folder));
    m_dirList->setCurrentIndex(current);
    revealCurrent();
    // Called outright because the current index may not have changed, or its signal may not be
    // connected yet.
    folderChanged();
}

void FrmDriveList::revealCurrent()
{
    const QModelIndex current = m_dirList->currentIndex();
    for (QModelIndex up = current.parent(); up.isValid(); up = up.parent()) m_dirList->expand(up);
    m_dirList->expand(current);
    m_dirList->scrollTo(current, QAbstractItemView::PositionAtCenter);
}

int FrmDriveList::driveOf(const QString& folder) const
{
    const QString path = qtPath(folder);
    int best = -1;
    for (int i = 0; i < m_drives.size(); ++i) {
        const QString root = qtPath(m_drives[i].rootPath);
        // The longest matching root wins: "/media/usb/data" lies on both "/" and "/media/usb", and
        // the second, 10 characters against 1, is chosen.
        if (onVolume(path, root) && (best < 0 || root.size() > qtPath(m_drives[best].rootPath).size())) best = i;
    }
    return best;
}

QString FrmDriveList::dirPath() const
{
    const QModelIndex current = m_dirList->currentIndex();
    // Without a current entry the top of the tree counts as the chosen folder.
    return QDir::toNativeSeparators(m_model->filePath(current.isValid() ? current : m_dirList->rootIndex()));
}

void FrmDriveList::folderChanged()
{
    if (!m_showing) m_following = false;
    m_state.DefaultFolder = dirPath();
    m_path->setText(m_state.DefaultFolder);
}

void FrmDriveList::onClosing()
{
    // Covers Cancel and the close box alike, as only OK sets m_accepted.
    if (!m_accepted) m_state.DefaultFolder = m_copy;
}

}  // namespace tarvelo

#include "moc_FrmDriveList.cpp"
