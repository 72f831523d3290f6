/*
 * Tests opening, closing and probing a COM port against a simulated instrument. The fixture starts
 * the simulator and fills the line settings in the application state, a test changes what it is
 * about, and OpenPort then carries the state over to the port. Failures are looked for in three
 * places: the return value, the port's own state and the messages collected by the environment.
 * ProbePort serves as the outside view of whether a port is free.
 */
#include "LinkFixture.h"

#include "link/RS232C.h"

#include <QSerialPort>

using namespace tarvelo;
using namespace tarvelo::test;

class OpenPortTest : public LinkFixture {};

TEST_F(OpenPortTest, DebugModeOpensNothing)
{
    ASSERT_NO_FATAL_FAILURE(startInstrument());
    env.state.ProgMode = kFalse;
    EXPECT_TRUE(OpenPort(env.state, env.platform, port));
    EXPECT_FALSE(port.PortOpen());
    // A successful probe shows that the port is really free, which PortOpen on our own object
    // could not tell.
    EXPECT_TRUE(ProbePort(QStringLiteral("\\\\.\\COM1")));

    env.state.ProgMode = kTrue;
    ASSERT_NO_FATAL_FAILURE(openLink());
    // ClosePort is not given the application state, so the switch to debug mode cannot keep it
    // from closing a port that run mode opened.
    env.state.ProgMode = kFalse;
    EXPECT_TRUE(ClosePort(port));
    EXPECT_FALSE(port.PortOpen()) << "the port run mode opened is closed after a switch to debug mode";
    EXPECT_TRUE(ProbePort(QStringLiteral("\\\\.\\COM1"))) << "and free for others";
}

TEST_F(OpenPortTest, ASecondOpenKeepsThePortAndItsFirstSettings)
{
    ASSERT_NO_FATAL_FAILURE(startInstrument());
    ASSERT_NO_FATAL_FAILURE(openLink());
    // The reply AH CR LF 0003 CR LF has 10 bytes. It is left unread on purpose: its survival in
    // the buffer is what shows below that the second OpenPort did not reopen the port.
    ASSERT_TRUE(port.Output("H\r\n"));
    ASSERT_EQ(link.WaitForInput(10, {}, 2000), InstrumentLink::WaitResult::Arrived);

    env.state.RsSpeed = QStringLiteral("9600");
    env.state.RsFlow = 1;
    EXPECT_TRUE(OpenPort(env.state, env.platform, port));
    EXPECT_EQ(port.Settings(), QStringLiteral("38400,N,8,1"));
    EXPECT_EQ(port.Handshaking(), 2);
    EXPECT_EQ(port.InBufferCount(), 10) << "an open empties the receive buffer, so the port was opened again";

    EXPECT_TRUE(ClosePort(port));
    EXPECT_FALSE(port.PortOpen());
    // Closing a port that is already closed counts as success too.
    EXPECT_TRUE(ClosePort(port));
}

TEST_F(OpenPortTest, InputLeftOnTheLineBeforeTheOpenIsDiscarded)
{
    ASSERT_NO_FATAL_FAILURE(startInstrument());
    ASSERT_NO_FATAL_FAILURE(openLink());
    ASSERT_TRUE(port.Output("J00003\r\n"));
    ClosePort(port);
    // The wait makes sure the record has been sent while the port is closed. Without it, lines
    // could still arrive after the second open and the empty buffer would prove nothing.
    ASSERT_TRUE(instrument->waitFor("TX", QStringLiteral("00:01:00;")));  // the last line of record 0003

    ASSERT_NO_FATAL_FAILURE(openLink());
    EXPECT_EQ(port.InBufferCount(), 0);
    ASSERT_TRUE(port.Output("H\r\n"));
    // The comparison is exact, so a leftover byte of the record in front of the reply would fail
    // it.
    EXPECT_EQ(readAtLeast(10), "AH\r\n0003\r\n");
}

// One set of line settings as the application state holds them, followed by what the port must
// report after the open.
struct LineCase {
    const char* speed;
    const char* parity;
    const char* dataBits;
    const char* stopBits;
    qint16 flow;
    const char* settings;
    int handshaking;
};

void PrintTo(const LineCase& c, std::ostream* os)
{
    *os << c.settings << " flow " << c.flow;
}

// LinkFixture already derives from testing::Test, so the parameter comes in through
// WithParamInterface; TestWithParam would add a second Test base.
class LineSettingsTest : public LinkFixture, public ::testing::WithParamInterface<LineCase> {};

TEST_P(LineSettingsTest, ReachThePortAsSettingsTextAndHandshakingCode)
{
    const LineCase& c = GetParam();
    ASSERT_NO_FATAL_FAILURE(startInstrument());
    // These assignments must follow startInstrument, which sets 38400, N, 8, 1 and flow 3 itself.
    env.state.RsSpeed = QString::fromLatin1(c.speed);
    env.state.RsParity = QString::fromLatin1(c.parity);
    env.state.RsDataBit = QString::fromLatin1(c.dataBits);
    env.state.RsStopBit = QString::fromLatin1(c.stopBits);
    env.state.RsFlow = c.flow;
    ASSERT_NO_FATAL_FAILURE(openLink());
    EXPECT_EQ(port.Settings(), QString::fromLatin1(c.settings));
    EXPECT_EQ(port.Handshaking(), c.handshaking);
    EXPECT_EQ(port.InputLen(), 0);
}

// The handshaking code is the flow number less one, so flow 1 to 4 gives 0 to 3. The four texts
// are joined by commas as they stand: a lower-case parity letter stays lower-case and 1.5 stop
// bits stay 1.5.
INSTANTIATE_TEST_SUITE_P(Cases, LineSettingsTest,
                         ::testing::Values(LineCase{"38400", "N", "8", "1", 4, "38400,N,8,1", 3},
                                           LineCase{"9600", "E", "7", "1.5", 1, "9600,E,7,1.5", 0},
                                           LineCase{"4800", "o", "8", "2", 2, "4800,o,8,2", 1},
                                           LineCase{"19200", "n", "7", "1", 3, "19200,n,7,1", 2}));

TEST_F(OpenPortTest, PortsTenToFifteenKeepTheirTwoDigitNumber)
{
    for (int number = 10; number <= 15; ++number) {
        SCOPED_TRACE(number);
        // A new port object for each number, because an open one would keep its first settings and
        // ignore the new number.
        SerialPort other;
        ASSERT_NO_FATAL_FAILURE(startInstrument({}, number));
        ASSERT_TRUE(OpenPort(env.state, env.platform, other)) << env.messages.takeTexts().join(' ').toStdString();
        EXPECT_EQ(other.CommPort(), number);
        // Both sides are compared with links resolved, since the simulator's device name may be a
        // symbolic link.
        EXPECT_EQ(other.DevicePath(), QFileInfo(instrument->device()).canonicalFilePath());
    }
}

// The reasons a port can't be opened. The order must match the names array in PrintTo, which is
// indexed by the enum value.
enum class Obstacle { OtherProgram, SecondPortInThisProgram, OwnOpenPort, MissingDevice, NoPortNumber };

void PrintTo(Obstacle o, std::ostream* os)
{
    const char* names[] = {"OtherProgram", "SecondPortInThisProgram", "OwnOpenPort", "MissingDevice", "NoPortNumber"};
    *os << names[static_cast<int>(o)];
}

class UnusablePortTest : public LinkFixture, public ::testing::WithParamInterface<Obstacle> {};

TEST_P(UnusablePortTest, FailsTheOpenWithTheNotUsedMessageAndProbesAbsent)
{
    // Declared outside the switch so that whatever holds the port stays open until the checks at
    // the end have run.
    QSerialPort holder;
    SerialPort ownPort;
    switch (GetParam()) {
        case Obstacle::OtherProgram:
            ASSERT_NO_FATAL_FAILURE(startInstrument({QStringLiteral("--hold")}, 2));
            break;
        case Obstacle::SecondPortInThisProgram:
            ASSERT_NO_FATAL_FAILURE(startInstrument({}, 2));
            holder.setPortName(QFileInfo(instrument->device()).canonicalFilePath());
            ASSERT_TRUE(holder.open(QIODevice::ReadWrite)) << holder.errorString().toStdString();
            break;
        case Obstacle::OwnOpenPort:
            ASSERT_NO_FATAL_FAILURE(startInstrument({}, 2));
            // The same program, but another SerialPort object: this open takes the port, and the
            // later one through the fixture's port must fail. Calling OpenPort again on one object
            // succeeds instead.
            ASSERT_TRUE(OpenPort(env.state, env.platform, ownPort));
            break;
        case Obstacle::MissingDevice:
            ASSERT_NO_FATAL_FAILURE(startInstrument({}, 2));
            portOverride.reset();
            // Points port 2 at a path where no device exists, although the simulator is still
            // running.
            portOverride = std::make_unique<PortOverride>(2, env.path(QStringLiteral("unplugged")));
            break;
        case Obstacle::NoPortNumber:
            ASSERT_NO_FATAL_FAILURE(startInstrument({}, 2));
            env.state.RsPort = QStringLiteral("COM");
            break;
    }
    // Built after the switch because NoPortNumber changes RsPort: the text is then "COM is not
    // used." and otherwise "COM2 is not used."
    const QString expected = env.state.RsPort + QStringLiteral(" is not used.");

    EXPECT_FALSE(OpenPort(env.state, env.platform, port));
    EXPECT_FALSE(port.PortOpen());
    const QList<MessageRequest> shown = env.messages.take();
    // Exactly one message: a failed open must not report twice.
    ASSERT_EQ(shown.size(), 1);
    EXPECT_EQ(shown[0].text, expected);
    EXPECT_EQ(shown[0].buttons, MsgButtons::Ok);
    EXPECT_EQ(shown[0].icon, MsgIcon::None);
    EXPECT_EQ(shown[0].title, QStringLiteral("Digital Tarvelo Model VT62 Software"));
    EXPECT_FALSE(ProbePort(QStringLiteral("\\\\.\\") + env.state.RsPort));
}

INSTANTIATE_TEST_SUITE_P(Cases, UnusablePortTest,
                         ::testing::Values(Obstacle::OtherProgram, Obstacle::SecondPortInThisProgram,
                                           Obstacle::OwnOpenPort, Obstacle::MissingDevice, Obstacle::NoPortNumber));

TEST_F(OpenPortTest, AProbeLeavesAFreePortFree)
{
    ASSERT_NO_FATAL_FAILURE(startInstrument({}, 7));
    // The name is accepted with and without the device prefix. Opening the port afterwards shows
    // that neither probe kept hold of it.
    EXPECT_TRUE(ProbePort(QStringLiteral("\\\\.\\COM7")));
    EXPECT_TRUE(ProbePort(QStringLiteral("COM7")));
    ASSERT_NO_FATAL_FAILURE(openLink());
    ASSERT_TRUE(port.Output("H\r\n"));
    EXPECT_EQ(readAtLeast(10), "AH\r\n0003\r\n");
}
