#pragma once

namespace tarvelo {

// Why a live measurement ended: all its samples taken, "Measure End" (or the menu item), the line
// to the instrument failed, or the program closed while it ran.
enum class MeasurementEnd { Completed, Stopped, LinkLost, SessionEnd };

}  // namespace tarvelo
