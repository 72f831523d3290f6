#include "net/OutboundQueue.h"

#include <gtest/gtest.h>

#include <vector>

namespace tarvelo {
namespace {

SampleMessage Sample(int number)
{
    SampleMessage sample;
    sample.number = number;
    return sample;
}

// Hands out what the window allows and records the sample numbers, as a connection would.
struct Connection {
    std::vector<int> sent;
    // Grows only for accepted messages, so in the first test each id equals its sample number.
    int nextMid = 1;
    bool accepting = true;

    std::optional<int> operator()(const Outgoing& message)
    {
        if (!accepting) return std::nullopt;
        sent.push_back(std::get<SampleMessage>(message).number);
        return nextMid++;
    }
};

TEST(OutboundQueue, MessagesLeaveOnlyWhenAcknowledgedAndTheWindowMovesOnInOrder)
{
    OutboundQueue queue;
    Connection line;
    for (int n = 1; n <= 5; ++n) queue.push(Sample(n));
    // Passed by reference, so sent and nextMid carry on in line from one call to the next.
    queue.handOut(3, std::ref(line));
    EXPECT_EQ(line.sent, (std::vector<int>{1, 2, 3}));
    EXPECT_TRUE(queue.acknowledge(1));
    EXPECT_FALSE(queue.acknowledge(1));
    EXPECT_FALSE(queue.acknowledge(99));
    // Samples in flight still count as waiting: 2 and 3 are sent, 4 and 5 are not.
    EXPECT_EQ(queue.waitingSamples(), 4);

    // An acknowledgement out of order frees its place all the same.
    EXPECT_TRUE(queue.acknowledge(3));
    line.sent.clear();
    // Only sample 2 is still in flight, so a window of 3 has two places free.
    queue.handOut(3, std::ref(line));
    EXPECT_EQ(line.sent, (std::vector<int>{4, 5}));
    for (int mid : {2, 4, 5}) EXPECT_TRUE(queue.acknowledge(mid));
    EXPECT_EQ(queue.size(), 0);
    EXPECT_EQ(queue.waitingSamples(), 0);
}

TEST(OutboundQueue, AConnectionThatTakesNothingLeavesEverythingWaiting)
{
    OutboundQueue queue;
    Connection line;
    line.accepting = false;
    queue.push(Sample(1));
    queue.handOut(5, std::ref(line));
    // A refused message takes no place in the window and is offered again on the next call.
    EXPECT_EQ(queue.inFlight(), 0);
    line.accepting = true;
    queue.handOut(5, std::ref(line));
    EXPECT_EQ(line.sent, std::vector<int>{1});
}

TEST(OutboundQueue, AFullQueueDropsTheOldestWaitingMessageNotOneInFlight)
{
    OutboundQueue queue(3);
    Connection line;
    for (int n = 1; n <= 3; ++n) EXPECT_EQ(queue.push(Sample(n)), 0);
    queue.handOut(1, std::ref(line));  // 1 in flight
    // Sample 1 is in flight and counts towards the limit of 3, so 2, the oldest one not yet sent,
    // makes way for 4.
    EXPECT_EQ(queue.push(Sample(4)), 1);
    EXPECT_EQ(queue.size(), 3);
    queue.acknowledge(1);
    line.sent.clear();
    queue.handOut(10, std::ref(line));
    EXPECT_EQ(line.sent, (std::vector<int>{3, 4}));
}

}  // namespace
}  // namespace tarvelo
