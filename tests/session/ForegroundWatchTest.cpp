/*
 * Runs ForegroundWatch for one tick per table row. Each row gives the dialog handle held in the
 * state and the window now in front, then names the expected raise and the handle the state must
 * hold afterwards. That handle carries the memory from one tick to the next.
 */
#include "session/ForegroundWatch.h"

#include <gtest/gtest.h>

namespace tarvelo {
namespace {

constexpr WindowHandle kMain = 100;
constexpr WindowHandle kDialog = 200;
// The same value, 0, in a dialog column means that no dialog is open.
constexpr WindowHandle kOtherApplication = 0;

struct WatchCase {
    const char* name;
    WindowHandle activeDialogBefore;
    WindowHandle foreground;
    ForegroundRaise::Target expectedTarget;
    // After the main window is raised this becomes kNoDialogRaised; a row starting from that value
    // with the same foreground expects Nothing, so the raise happens once.
    WindowHandle activeDialogAfter;
};

void PrintTo(const WatchCase& c, std::ostream* os)
{
    *os << c.name;
}

class ForegroundWatchTest : public ::testing::TestWithParam<WatchCase> {};

TEST_P(ForegroundWatchTest, RaisesWhatTheTickCallsFor)
{
    const WatchCase& c = GetParam();
    ApplicationState state;
    state.MainWindowHandle = kMain;
    state.ActiveDialogHandle = c.activeDialogBefore;

    const ForegroundRaise raise = ForegroundWatch(state, c.foreground);

    EXPECT_EQ(raise.target, c.expectedTarget);
    // The dialog handle is compared only when a dialog is to be raised.
    if (c.expectedTarget == ForegroundRaise::Target::Dialog) {
        EXPECT_EQ(raise.dialog, kDialog);
    }
    EXPECT_EQ(state.ActiveDialogHandle, c.activeDialogAfter);
}

INSTANTIATE_TEST_SUITE_P(
    Ticks, ForegroundWatchTest,
    ::testing::Values(
        WatchCase{"ClickOnMainWindowBringsOpenDialogBack", kDialog, kMain, ForegroundRaise::Target::Dialog, kDialog},
        WatchCase{"DialogInFrontNeedsNothing", kDialog, kDialog, ForegroundRaise::Target::Nothing, kDialog},
        WatchCase{"NoDialogYetAndMainInFrontNeedsNothing", 0, kMain, ForegroundRaise::Target::Nothing, 0},
        WatchCase{"ClosedDialogThenOtherApplicationRaisesMainOnce", 0, kOtherApplication,
                  ForegroundRaise::Target::MainWindow, kNoDialogRaised},
        WatchCase{"AfterRaisingMainNothingMore", kNoDialogRaised, kOtherApplication, ForegroundRaise::Target::Nothing,
                  kNoDialogRaised},
        WatchCase{"MainInFrontAfterRaisingNeedsNothing", kNoDialogRaised, kMain, ForegroundRaise::Target::Nothing,
                  kNoDialogRaised}),
    [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace tarvelo
