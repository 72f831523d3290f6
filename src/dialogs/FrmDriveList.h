#pragma once

#include "dialogs/TarveloDialog.h"
#include "dialogs/VolumeCatalog.h"

class QComboBox;
class QFileSystemModel;
class QLineEdit;
class QPushButton;
class QTreeView;

namespace tarvelo {

// Folder chooser of the options dialog: a drive list of the file-system roots and mounted volumes, the
// folder tree of the chosen one and the chosen path, which goes to DefaultFolder as the user browses
// or types. OK keeps it; Cancel and the close box put back the folder found when the chooser opened.
// It is opened over the options dialog, which it disables while it is open.
class FrmDriveList final : public TarveloDialog {
    Q_OBJECT
public:
    FrmDriveList(ApplicationState& state, Platform& platform, QWidget* optionDialog, VolumeCatalog& volumes);

protected:
    void onClosing() override;

private:
    void buildLayout();
    void applyCaptions();
    void load();
    void chooseDrive(int drive);
    // Asks the volume until it is ready: true when it is, false when it is gone or the user cancels.
    bool waitUntilReady(int drive);
    void showDrive(int drive, const QString& folder);
    void revealCurrent();
    int driveOf(const QString& folder) const;
    QString dirPath() const;
    void folderChanged();

    VolumeCatalog& m_volumes;
    QList<Volume> m_drives;
    int m_startDrive = -1;  // the drive shown when the chooser opened
    QString m_startFolder;
    int m_shownDrive = -1;
    QString m_copy;
    bool m_accepted = false;
    bool m_showing = false;    // the chooser itself is moving the folder list
    bool m_following = false;  // the folder list keeps the chosen folder in sight

    QComboBox* m_driveList = nullptr;
    QTreeView* m_dirList = nullptr;
    QFileSystemModel* m_model = nullptr;
    QLineEdit* m_path = nullptr;
    QPushButton* m_ok = nullptr;
    QPushButton* m_cancel = nullptr;
};

}  // namespace tarvelo
