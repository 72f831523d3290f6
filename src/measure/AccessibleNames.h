#pragma once

#include "measure/AlarmValueInput.h"

#include <QString>

namespace tarvelo {

struct ApplicationState;

// What a screen reader says for the main window's controls whose caption alone does not tell them
// apart: the three alarm values share one frame, the lamps are pictures and the chart draws its
// measurement without a word.
QString AlarmValueAccessibleName(const ApplicationState& state, AlarmBox box);
QString AlarmValueAccessibleDescription(const ApplicationState& state);
QString AlarmLampAccessibleName(const ApplicationState& state, AlarmBox box, bool on);

// Which measurement the chart shows: none, a live one from its start (a text of the PC's clock in
// the user's format), or a data file by its name.
struct ChartSubject {
    enum class Kind { Empty, Live, File };
    Kind kind = Kind::Empty;
    QString text;
};
QString ChartAccessibleName(const ApplicationState& state, const ChartSubject& subject);

}  // namespace tarvelo
