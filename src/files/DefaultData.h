#pragma once

namespace tarvelo {

struct ApplicationState;
struct Platform;

// The defaults of the six groups of the settings file. Each routine sets exactly the variables of
// its group; TotalMeasureTime_Second belongs to none and keeps its value.
void SetDefaultComputerSetting(ApplicationState& state, const Platform& platform);
void SetDefaultComPort(ApplicationState& state, const Platform& platform);
void SetDefaultTarveloSetting(ApplicationState& state, const Platform& platform);
void SetDefaultMeasure(ApplicationState& state, const Platform& platform);
void SetDefaultAlarm(ApplicationState& state, const Platform& platform);
void SetDefaultGraphSetting(ApplicationState& state, const Platform& platform);

// The six routines above, in this order.
void SetAllDefaults(ApplicationState& state, const Platform& platform);

}  // namespace tarvelo
