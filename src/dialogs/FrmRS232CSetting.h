#pragma once

#include "dialogs/TarveloDialog.h"

#include <QString>

#include <array>

class QComboBox;
class QLabel;
class QPushButton;

namespace tarvelo {

class PortCatalog;

// Communication settings: the serial port among those that answer the probe; the other line
// settings are shown but fixed, because the instrument link always runs at 38400 baud, RTS/CTS.
// Choices go to ApplicationState at once; Cancel and the close box put back what was there.
class FrmRS232CSetting final : public TarveloDialog {
    Q_OBJECT
public:
    FrmRS232CSetting(ApplicationState& state, Platform& platform, QWidget* mainWindow, PortCatalog& ports);

protected:
    void onClosing() override;

private:
    struct LineSettings {
        QString port, speed, dataBit, parity, stopBit;
        qint16 flow = 0;
    };

    void buildLayout();
    void applyCaptions();
    void findPorts();
    void fillFixedLists();
    void selectFromState();
    void storeSelection(int list, int index);

    PortCatalog& m_ports;
    LineSettings m_copy;
    bool m_accepted = false;
    // Index 1 to 7 as the controls are numbered; index 0 unused.
    std::array<QLabel*, 8> m_label{};
    std::array<QComboBox*, 8> m_combo{};
    QPushButton* m_ok = nullptr;
    QPushButton* m_cancel = nullptr;
};

}  // namespace tarvelo
