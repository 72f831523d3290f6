/*
 * Opens the serial port dialog on a faked set of ports and follows the values in the application
 * state. Opening the dialog probes the ports, fills the lists and writes the parity back as a
 * capital letter; choosing a port changes the state at once. OK therefore only keeps what is
 * there, while the other ways of closing must restore the values found at loading. Several tests
 * rest on that difference.
 */
#include "DialogFixture.h"

#include "dialogs/FrmRS232CSetting.h"
#include "link/PortCatalog.h"
#include "i18n/StringTable.h"

#include <QComboBox>
#include <QSet>

namespace tarvelo::test {
namespace {

// Answers the dialog's probes from a fixed set of numbers and records each question, so a test
// controls which ports exist and can check which were asked for.
class FakePorts final : public PortCatalog {
public:
    explicit FakePorts(QSet<int> present) : m_present(std::move(present)) {}
    bool probe(int number) override
    {
        probed << number;
        return m_present.contains(number);
    }
    // Port 3 maps to /dev/ttyUSB0 and port 4 to /dev/ttyUSB1. The shift keeps the device's number
    // different from the port's, so a mix-up of the two shows.
    QString devicePath(int number) override { return QStringLiteral("/dev/ttyUSB%1").arg(number - 3); }

    QList<int> probed;

private:
    QSet<int> m_present;
};

QStringList entries(const QComboBox* list)
{
    QStringList texts;
    for (int i = 0; i < list->count(); ++i) texts << list->itemText(i);
    return texts;
}

class CommunicationSetting : public ::testing::Test, public DialogFixture {
protected:
    // The state every test starts from, set before a dialog is opened because the dialog reads it
    // while loading. A test that needs another value changes it before openWith().
    CommunicationSetting()
    {
        env.state.RsPort = "COM4";
        env.state.RsSpeed = "38400";
        env.state.RsDataBit = "8";
        env.state.RsParity = "N";
        env.state.RsStopBit = "1";
        env.state.RsFlow = 3;
    }
    FrmRS232CSetting* openWith(FakePorts& ports) { return open<FrmRS232CSetting>(ports); }
    static QComboBox* list(QWidget* dialog, int number)
    {
        return Child<QComboBox>(dialog, QStringLiteral("Combo%1").arg(number).toLatin1().constData());
    }
};

TEST_F(CommunicationSetting, ListsTheProbedPortsWithTheirDevicesAndKeepsTheChoiceOnOk)
{
    FakePorts ports({3, 4});
    auto* dialog = openWith(ports);
    QComboBox* portList = list(dialog, 2);

    // Numbers 1 to 15 are each asked once, in ascending order, although only two of them answer.
    EXPECT_EQ(ports.probed, QList<int>({1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15}));
    EXPECT_EQ(entries(portList), QStringList({"COM3", "COM4"}));
    EXPECT_EQ(portList->currentText(), "COM4");
    // Each entry carries its device as its own tooltip, whereas the tooltip of the closed list
    // follows the selected entry: COM4 at first, COM3 after the change below.
    EXPECT_EQ(portList->itemData(0, Qt::ToolTipRole).toString(), "/dev/ttyUSB0");
    EXPECT_EQ(portList->toolTip(), "/dev/ttyUSB1");

    portList->setCurrentIndex(0);
    EXPECT_EQ(env.state.RsPort, "COM3");
    EXPECT_EQ(portList->toolTip(), "/dev/ttyUSB0");
    closeBy(dialog, CloseWay::Ok);
    EXPECT_EQ(env.state.RsPort, "COM3");
}

class CommunicationSettingClosed : public CommunicationSetting, public ::testing::WithParamInterface<CloseWay> {};

TEST_P(CommunicationSettingClosed, WithoutOkPutsBackTheValuesFromLoad)
{
    // A small letter on purpose: loading turns it into "N", so the test can tell a true restoring
    // of the old text from values merely left alone.
    env.state.RsParity = "n";
    FakePorts ports({3, 4});
    auto* dialog = openWith(ports);
    list(dialog, 2)->setCurrentIndex(0);
    // Assertions, since putting values back proves nothing unless both had changed by now.
    ASSERT_EQ(env.state.RsPort, "COM3");
    ASSERT_EQ(env.state.RsParity, "N");

    closeBy(dialog, GetParam());
    EXPECT_EQ(env.state.RsPort, "COM4");
    EXPECT_EQ(env.state.RsParity, "n");
    EXPECT_EQ(env.state.RsFlow, 3);
}

// OK is left out because it is the one way that keeps the new values.
INSTANTIATE_TEST_SUITE_P(Ways, CommunicationSettingClosed,
                         ::testing::Values(CloseWay::Cancel, CloseWay::CloseBox, CloseWay::Escape));

TEST_F(CommunicationSetting, StoredPortThatIsAbsentIsNotSelectedAndOkKeepsIt)
{
    env.state.RsPort = "COM7";
    FakePorts ports({3, 4});
    auto* dialog = openWith(ports);
    EXPECT_EQ(entries(list(dialog, 2)), QStringList({"COM3", "COM4"}));
    // The index -1 means that nothing is selected. Falling back to the first entry would replace
    // the stored COM7 with COM3 on OK, just because the device was unplugged.
    EXPECT_EQ(list(dialog, 2)->currentIndex(), -1);
    closeBy(dialog, CloseWay::Ok);
    EXPECT_EQ(env.state.RsPort, "COM7");
}

TEST_F(CommunicationSetting, NoPortAnsweringIsReportedAndTheDialogStillOpens)
{
    FakePorts ports({});
    auto* dialog = openWith(ports);
    // The message is raised while the dialog opens, so it is already waiting here.
    const auto shown = env.messages.take();
    ASSERT_EQ(shown.size(), 1);
    EXPECT_EQ(shown[0].text, "RS232C Port is not found.");
    EXPECT_EQ(shown[0].icon, MsgIcon::Exclamation);
    EXPECT_EQ(shown[0].title, EnglishText(101));
    EXPECT_TRUE(dialog->isVisible());
    EXPECT_EQ(list(dialog, 2)->count(), 0);
    closeBy(dialog, CloseWay::Ok);
    // With an empty list there is nothing to take over, and the stored port survives OK.
    EXPECT_EQ(env.state.RsPort, "COM4");
}

TEST_F(CommunicationSetting, ShowsTheFixedLineSettingsAndStoresParityAsTheEntryLetter)
{
    env.state.RsParity = "e";  // the first entry, selected already when the list is filled
    FakePorts ports({4});
    auto* dialog = openWith(ports);
    // Lists 3 to 7 in order: speed, data bits, parity, stop bits and flow control, where the
    // stored flow value 3 is shown as RTS/CTS.
    const QStringList shown = {list(dialog, 3)->currentText(), list(dialog, 4)->currentText(),
                               list(dialog, 5)->currentText(), list(dialog, 6)->currentText(),
                               list(dialog, 7)->currentText()};
    EXPECT_EQ(shown, QStringList({"38400", "8", "Even", "1", "RTS/CTS"}));
    // The entry shown is "Even" but the state holds only its letter, as a capital. The stored "e"
    // must be replaced even though filling the list had selected that entry already, so no change
    // of selection follows.
    EXPECT_EQ(env.state.RsParity, "E");
    for (int number = 3; number <= 7; ++number) EXPECT_FALSE(list(dialog, number)->isEnabled()) << number;
    EXPECT_TRUE(list(dialog, 2)->isEnabled());
    EXPECT_TRUE(list(dialog, 1)->isHidden());
}

}  // namespace
}  // namespace tarvelo::test
