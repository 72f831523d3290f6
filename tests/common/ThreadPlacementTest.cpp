// A helper thread moved off its starter's core must keep every other core it may use, and stay
// where it is when there is no other.
#include "common/ThreadPlacement.h"

#include <gtest/gtest.h>

#include <pthread.h>
#include <sched.h>

#include <latch>
#include <thread>
#include <vector>

using namespace tarvelo;

namespace {

cpu_set_t Cores(const std::vector<int>& cores)
{
    cpu_set_t set;
    CPU_ZERO(&set);
    for (const int core : cores) CPU_SET(core, &set);
    return set;
}

TEST(ThreadPlacement, LeavesOutOnlyTheCoreGivenAndNeverTheLastOne)
{
    const struct {
        const char* name;
        int core;
        std::vector<int> allowed, expected;
    } cases[] = {
        {"one of several", 2, {0, 2, 5}, {0, 5}},        {"the only one", 3, {3}, {3}},
        {"one not allowed", 1, {0, 2}, {0, 2}},          {"no core known", -1, {0, 2}, {0, 2}},
        {"beyond the set", CPU_SETSIZE, {0, 2}, {0, 2}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const cpu_set_t others = CoresOtherThan(c.core, Cores(c.allowed));
        const cpu_set_t expected = Cores(c.expected);
        EXPECT_TRUE(CPU_EQUAL(&others, &expected));
    }
}

// The starter's own cores narrowed to two, so that the one left is known whichever the system picks.
TEST(ThreadPlacement, AThreadMovedRunsOnTheOtherCoreOfItsStarter)
{
    cpu_set_t original;
    ASSERT_EQ(sched_getaffinity(0, sizeof original, &original), 0);
    ASSERT_GE(CPU_COUNT(&original), 2) << "the test needs two cores to move a thread between";
    std::vector<int> two;
    for (int core = 0; core < CPU_SETSIZE && two.size() < 2; ++core)
        if (CPU_ISSET(core, &original)) two.push_back(core);
    const cpu_set_t pair = Cores(two);
    ASSERT_EQ(sched_setaffinity(0, sizeof pair, &pair), 0);

    std::latch moved(1);
    int ranOn = -1;
    std::thread helper([&] {
        moved.wait();
        ranOn = sched_getcpu();
    });
    // The starter could change cores between asking its own and moving the helper off it.
    int starter = -1;
    for (int tries = 0; tries < 100 && starter < 0; ++tries) {
        const int before = sched_getcpu();
        MoveOffThisCore(helper.native_handle());
        if (sched_getcpu() == before) starter = before;
    }
    ASSERT_GE(starter, 0);
    cpu_set_t helperCores;
    const int asked = pthread_getaffinity_np(helper.native_handle(), sizeof helperCores, &helperCores);
    moved.count_down();
    helper.join();
    sched_setaffinity(0, sizeof original, &original);

    ASSERT_EQ(asked, 0);
    EXPECT_EQ(CPU_COUNT(&helperCores), 1);
    EXPECT_FALSE(CPU_ISSET(starter, &helperCores));
    EXPECT_NE(ranOn, starter);
}

}  // namespace
