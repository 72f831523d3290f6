#pragma once

#include "dialogs/TarveloDialog.h"

#include <array>

class QLabel;
class QLineEdit;
class QPushButton;

namespace tarvelo {

// Measure settings: the number of samples and the sampling interval of a live measurement, with the
// total duration they give. Every keystroke goes to ApplicationState; Cancel and the close box put
// back the values found when the dialog opened.
class FrmMeasureSetting final : public TarveloDialog {
    Q_OBJECT
public:
    FrmMeasureSetting(ApplicationState& state, Platform& platform, QWidget* mainWindow);

protected:
    void onClosing() override;

private:
    enum class Field { Number, Interval };

    struct Values {
        double measureNumber = 0;
        qint16 measureTimeHour = 0;
        qint16 measureTimeMinute = 0;
        double totalHour = 0, totalMinute = 0, totalSecond = 0;
    };

    void buildLayout();
    void applyCaptions();
    void refill();
    void computeTotal();
    void onEdited(Field field);
    void onLeft(Field field);
    void rejectEntry(Field field);
    double value(Field field) const;
    QLineEdit* edit(Field field) const;

    Values m_copy;
    bool m_accepted = false;
    std::array<QLabel*, 9> m_label{};    // Label1 to Label8 by number
    std::array<QLineEdit*, 7> m_text{};  // Text1 to Text6 by number
    QPushButton* m_ok = nullptr;
    QPushButton* m_cancel = nullptr;
};

}  // namespace tarvelo
