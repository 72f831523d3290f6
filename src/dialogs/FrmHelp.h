#pragma once

#include "platform/SystemInfo.h"
#include "dialogs/AboutGesture.h"
#include "dialogs/TarveloDialog.h"

#include <QPointer>

class QLabel;
class QPushButton;

namespace tarvelo {

class FrmSecretform;
class PictureBox;

// The about box: title, version, legal notice and warning, the system-information button, and the
// hidden way to the credits screen (the icon dropped on the first empty area, then on the second).
class FrmHelp : public TarveloDialog {
    Q_OBJECT
public:
    FrmHelp(ApplicationState& state, Platform& platform, QWidget* mainWindow,
            SystemInfoLauncher systemInfo = InstalledSystemInfoLauncher());

private:
    void ApplyCaptions();
    void onPicture1Drop(const QPixmap& picture);
    void onPicture2Drop();
    void showCredits();
    void showSystemInfo();

    SystemInfoLauncher m_systemInfo;
    AboutGesture m_gesture;
    QPointer<FrmSecretform> m_credits;

    PictureBox* m_picIcon;
    PictureBox* m_picture1;
    PictureBox* m_picture2;
    QLabel* m_lblTitle;
    QLabel* m_lblVersion;
    QLabel* m_lblDescription;
    QLabel* m_lblDisclaimer;
    QPushButton* m_cmdOK;
    QPushButton* m_cmdSysInfo;
};

}  // namespace tarvelo
