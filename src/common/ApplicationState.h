#pragma once

#include "common/LocaleConventions.h"
#include "common/MeasurementData.h"
#include "common/ProgramPlace.h"
#include "common/SettingsValues.h"
#include "common/WindowBookkeeping.h"

namespace tarvelo {

// Everything that outlives one event handler and is shared between windows, made of what it mixes:
// where the program runs and in which language, the settings file's values, the locale's
// conventions, the measurement table with its data status, and the windows' bookkeeping. One
// instance exists; windows read and write it in place. A module that needs one part alone takes
// that part.
struct ApplicationState : ProgramPlace, SettingsValues, LocaleConventions, MeasurementData, WindowBookkeeping {};

}  // namespace tarvelo
