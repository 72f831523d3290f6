#include "link/LinkFixture.h"

#include <QDeadlineTimer>

#include <chrono>
#include <thread>

using namespace tarvelo;
using namespace tarvelo::test;

namespace {

// Waits without letting the event loop run, so Qt's read notifier never moves a byte: whatever
// the port counts then is counted in the system's queue.
bool CountReaches(SerialPort& port, int count)
{
    const QDeadlineTimer deadline(5000);
    while (port.InBufferCount() < count) {
        if (deadline.hasExpired()) return false;
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    return true;
}

}  // namespace

class SerialPortOverPty : public LinkFixture {};

TEST_F(SerialPortOverPty, CountsAndReadsWhatTheSystemHoldsWithoutTheEventLoop)
{
    ASSERT_NO_FATAL_FAILURE(startInstrument());
    ASSERT_NO_FATAL_FAILURE(openLink());
    ASSERT_TRUE(port.Output("H\r\n"));
    ASSERT_TRUE(CountReaches(port, 10));
    EXPECT_EQ(port.InBufferCount(), 10);

    port.SetInputLen(4);
    EXPECT_EQ(port.Input(), "AH\r\n");
    EXPECT_EQ(port.InBufferCount(), 6);
    port.SetInputLen(0);
    EXPECT_EQ(port.Input(), "0003\r\n");
    EXPECT_EQ(port.Input(), "");
    EXPECT_EQ(port.InBufferCount(), 0);
}

TEST_F(SerialPortOverPty, DiscardDropsQtsBufferAndTheSystemsQueue)
{
    ASSERT_NO_FATAL_FAILURE(startInstrument());
    ASSERT_NO_FATAL_FAILURE(openLink());
    ASSERT_TRUE(port.Output("B\r\n"));
    ASSERT_TRUE(CountReaches(port, 130));
    port.SetInputLen(1);
    ASSERT_EQ(port.Input(), "A");  // the rest now waits in Qt's buffer
    ASSERT_TRUE(port.Output("H\r\n"));
    ASSERT_TRUE(CountReaches(port, 129 + 10));

    port.DiscardInBuffer();
    EXPECT_EQ(port.InBufferCount(), 0);
    EXPECT_EQ(port.Input(), "");
}
