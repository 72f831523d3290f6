#pragma once

#include "dialogs/TarveloDialog.h"
#include "net/NetworkSettings.h"

#include <array>

class QCheckBox;
class QLabel;
class QLineEdit;
class QPushButton;

namespace tarvelo {

// Network: publishing of the live measurement to an MQTT broker, off until the user turns it on.
// OK checks the entries and writes Network.ini and the password file; the main window then
// applies them. Cancel and the close box keep the files as they were.
class FrmNetworkSetting final : public TarveloDialog {
    Q_OBJECT
public:
    FrmNetworkSetting(ApplicationState& state, Platform& platform, QWidget* mainWindow);

signals:
    // OK has written the files.
    void saved();

protected:
    bool canClose() override;

private:
    void buildLayout();
    void applyCaptions();
    void fill(const NetworkSettings& settings);
    void chooseCaFile();
    void updateEnabled();
    // The entries as settings, or nothing after the message that says what is wrong.
    std::optional<NetworkSettings> entries();

    bool m_accepted = false;
    QCheckBox* m_publish = nullptr;        // Check1
    QCheckBox* m_tls = nullptr;            // Check2
    QCheckBox* m_homeAssistant = nullptr;  // Check3
    QCheckBox* m_unattended = nullptr;     // Check4
    std::array<QLabel*, 8> m_label{};      // Label1 to Label7 by number
    std::array<QLineEdit*, 8> m_text{};    // Text1 to Text7 by number
    QPushButton* m_ok = nullptr;           // Command1
    QPushButton* m_cancel = nullptr;       // Command2
    QPushButton* m_caButton = nullptr;     // Command3
};

}  // namespace tarvelo
