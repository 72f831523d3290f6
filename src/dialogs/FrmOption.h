#pragma once

#include "dialogs/TarveloDialog.h"

#include <QPointer>

#include <array>
#include <functional>

class QGroupBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QRadioButton;
class QTabWidget;

namespace tarvelo {

class FrmDriveList;
class VolumeCatalog;

// Options: the data storage folder, created on request. The operating mode and the language choice
// stay hidden until a support key is pressed on the tab; they change at once and Cancel leaves them
// changed. The language choice reaches Language.dat only through OK with its frame shown.
class FrmOption final : public TarveloDialog {
    Q_OBJECT
public:
    // Support keys, pressed while the tab has the focus; nothing on screen mentions them.
    static constexpr Qt::Key kRevealKey = Qt::Key_F12;
    static constexpr Qt::Key kHideKey = Qt::Key_F11;

    FrmOption(ApplicationState& state, Platform& platform, QWidget* mainWindow, VolumeCatalog& volumes);

protected:
    bool canClose() override;
    void onClosing() override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void buildLayout();
    void applyCaptions();
    void applyFolderButton();
    void revealChoices();
    void confirmChoices();
    // Runs step until it succeeds, offering Retry after each failure; false when the user cancels.
    bool retrying(const std::function<bool()>& step);
    void openFolderChooser();

    VolumeCatalog& m_volumes;
    QString m_copy;
    bool m_accepted = false;
    QPointer<FrmDriveList> m_chooser;

    QTabWidget* m_tab = nullptr;
    QLabel* m_folderLabel = nullptr;
    QLineEdit* m_folder = nullptr;
    QPushButton* m_folderButton = nullptr;
    std::array<QGroupBox*, 2> m_frame{};      // Frame1 language, Frame2 mode
    std::array<QRadioButton*, 5> m_option{};  // Option1 to Option4 by number
    QPushButton* m_ok = nullptr;
    QPushButton* m_cancel = nullptr;
};

}  // namespace tarvelo
