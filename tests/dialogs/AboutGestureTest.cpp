/*
 * Feeds sequences of picture drops to an AboutGesture and checks after each drop both its flag and
 * whether that drop opened the credits. The gesture behaves as a two-step latch: a first-area drop
 * sets the flag to 1, and a second-area drop puts it back to 0 and opens if the flag had been set.
 * Each case gives the index of the drop that must open.
 */
#include "dialogs/AboutGesture.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

using namespace tarvelo;

namespace {

enum class Area { First, Second };

struct GestureCase {
    const char* name;
    std::vector<Area> drops;
    int opensAfterDrop;  // index of the drop that opens the credits screen, -1 for none
};

void PrintTo(const GestureCase& c, std::ostream* os)
{
    *os << c.name;
}

class AboutGestureTest : public ::testing::TestWithParam<GestureCase> {};

}  // namespace

TEST_P(AboutGestureTest, OpensTheCreditsOnlyAfterTheFirstAreaThenTheSecond)
{
    AboutGesture gesture;
    gesture.reset();
    const GestureCase& c = GetParam();
    for (std::size_t i = 0; i < c.drops.size(); ++i) {
        SCOPED_TRACE("drop " + std::to_string(i));
        bool opened = false;
        if (c.drops[i] == Area::First) {
            gesture.pictureDroppedOnFirstArea();
            EXPECT_EQ(gesture.flag(), 1);
        } else {
            opened = gesture.pictureDroppedOnSecondArea();
            EXPECT_EQ(gesture.flag(), 0);
        }
        // For a case with -1 no index matches, so no drop may open. A first-area drop returns
        // nothing and counts as not opened.
        EXPECT_EQ(opened, static_cast<int>(i) == c.opensAfterDrop);
    }
}

INSTANTIATE_TEST_SUITE_P(
    Orders, AboutGestureTest,
    ::testing::Values(GestureCase{"FirstThenSecond", {Area::First, Area::Second}, 1},
                      GestureCase{"SecondThenFirst", {Area::Second, Area::First}, -1},
                      GestureCase{"SecondAloneTwice", {Area::Second, Area::Second}, -1},
                      GestureCase{"SecondDisarmsUntilFirstAgain", {Area::First, Area::Second, Area::Second}, 1},
                      GestureCase{"FirstTwiceThenSecond", {Area::First, Area::First, Area::Second}, 2}),
    [](const auto& info) { return std::string(info.param.name); });
