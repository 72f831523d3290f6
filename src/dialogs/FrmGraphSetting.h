#pragma once

#include "dialogs/TarveloDialog.h"

#include "common/ApplicationState.h"

#include <array>

class QCheckBox;
class QGroupBox;
class QPushButton;

namespace tarvelo {

// Graph settings: which series the main window's chart shows. Relative and mass series exclude each
// other, the alarm lines go with the mass group, and the dialog does not close without a series.
// The flags change as the boxes are clicked; Cancel and the close box put back the flags found at
// load. The main window redraws its chart on closed().
class FrmGraphSetting final : public TarveloDialog {
    Q_OBJECT
public:
    FrmGraphSetting(ApplicationState& state, Platform& platform, QWidget* mainWindow);

protected:
    bool canClose() override;
    void onClosing() override;

private:
    static constexpr int kBoxes = 9;

    void buildLayout();
    void applyCaptions();
    void synchronise();
    Flag& flag(int box) const;
    int checkedCount(int first, int last) const;

    std::array<Flag, kBoxes> m_copy{};
    bool m_accepted = false;
    std::array<QCheckBox*, kBoxes> m_check{};  // Check1 is m_check[0]
    std::array<QGroupBox*, 3> m_frame{};
    QPushButton* m_ok = nullptr;
    QPushButton* m_cancel = nullptr;
};

}  // namespace tarvelo
