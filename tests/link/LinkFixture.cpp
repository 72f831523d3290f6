/*
 * Sets up and reads the serial link for the tests in this folder: startInstrument comes first, as
 * it fills the settings that openLink then uses.
 */
#include "LinkFixture.h"

#include "link/RS232C.h"

namespace tarvelo::test {

// The assertions here return from this helper alone, so a test must wrap the call in
// ASSERT_NO_FATAL_FAILURE to stop as well. Tests that want other line settings must change them
// after this call, which overwrites them.
void LinkFixture::startInstrument(const QStringList& options, int portNumber)
{
    instrument = std::make_unique<SimulatorOnPort>(env.state, options, portNumber);
    ASSERT_TRUE(instrument->ready()) << instrument->failure().toStdString();
    env.state.RsSpeed = QStringLiteral("38400");
    env.state.RsParity = QStringLiteral("N");
    env.state.RsDataBit = QStringLiteral("8");
    env.state.RsStopBit = QStringLiteral("1");
    env.state.RsFlow = 3;
}

void LinkFixture::openLink()
{
    ASSERT_TRUE(OpenPort(env.state, env.platform, port)) << env.messages.takeTexts().join(' ').toStdString();
}

// Splitting at CR LF leaves an empty piece after the last line end, so a title and one entry give
// three pieces, of which the middle one is returned.
QStringList LinkFixture::errorLogEntries() const
{
    const QByteArray log = ReadAll(env.path(QStringLiteral("RSErr.log")));
    if (log.isEmpty()) return {};
    QStringList lines = QString::fromLatin1(log).split(QStringLiteral("\r\n"));
    EXPECT_EQ(lines.takeFirst(), QStringLiteral("RS232C Error Log File"));
    EXPECT_EQ(lines.takeLast(), QString()) << "the log ends with CR LF";
    return lines;
}

// The result of the wait is not looked at; after a time-out the caller's own comparison has to
// notice the missing bytes.
QByteArray LinkFixture::readAtLeast(int count)
{
    link.WaitForInput(count, {}, 2000);
    port.SetInputLen(0);
    return port.Input();
}

}  // namespace tarvelo::test
