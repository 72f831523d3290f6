#pragma once

namespace tarvelo {

struct ApplicationState;
struct Platform;

// At start-up, once the main window is shown: a measurement that was never saved, left in the
// recovery file by a crash or a power cut, is offered for saving as a seven-column data file
// (message 302). No deletes the file; Escape at the question, a cancelled file dialog or a failed save keeps it for the
// next start. A damaged file is reported (message 303) and deleted once the user has seen that.
// The main window's own table and flags are not touched.
void OfferRecoveredMeasurement(const ApplicationState& state, Platform& platform);

}  // namespace tarvelo
