#pragma once

namespace tarvelo {

struct ApplicationState;
struct Platform;

// What became of a measurement that a crash or a power cut left in the recovery file.
enum class RecoveryOutcome {
    NothingOffered,  // no file, or nothing in it that could be saved
    Saved,           // written as a data file; the recovery file is gone
    LetGo,           // the user said No; the recovery file is gone
    Kept,            // Escape, a cancelled file dialog or a failed save: it waits in its file
};

// When the measurement is offered: once the main window is shown at start-up (message 302, Yes and
// No), and again before a new measurement's first sample would replace it (message 480, Yes, No and
// Cancel, where anything but a save or a delete cancels the start).
enum class OfferMoment { StartUp, MeasureStart };

// Offers the measurement of the recovery file for saving as a seven-column data file. A file whose
// first lines are readable and the rest damaged offers the readable samples (message 481) and is
// itself kept beside under another name; a file with nothing readable is reported (message 303)
// and kept the same way. RecoveryPending says afterwards whether the measurement still waits (Kept).
// The main window's own table and flags are not touched.
RecoveryOutcome OfferRecoveredMeasurement(ApplicationState& state, Platform& platform,
                                          OfferMoment moment = OfferMoment::StartUp);

}  // namespace tarvelo
