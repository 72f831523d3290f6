/*
 * Shows the serial line settings held in ApplicationState and lets the user change the port. The
 * constructor saves the current values in m_copy, fills the lists and then selects the entries
 * that match the state. From then on each change of selection goes through storeSelection() into
 * the state, and onClosing() writes m_copy back unless OK was pressed. The order matters:
 * connecting before the lists are filled would let their automatic first selection overwrite the
 * state.
 */
#include "dialogs/FrmRS232CSetting.h"

#include "common/ApplicationState.h"
#include "dialogs/DialogLayout.h"
#include "link/PortCatalog.h"
#include "widgets/LanguageFonts.h"
#include "i18n/StringTable.h"
#include "platform/MessageBox.h"
#include "platform/Platform.h"

#include <QComboBox>
#include <QGridLayout>
#include <QLabel>
#include <QPushButton>

namespace tarvelo {
namespace {

constexpr int kFirstPort = 1;
constexpr int kLastPort = 15;

// The values index m_label and m_combo, give the grid row and number the object names, so Port is
// Combo2.
enum List { Channel = 1, Port, Speed, DataBit, Parity, StopBit, Flow };

// Fixed entries of the lists the user cannot change; the flow entries are counted from 1 as RsFlow.
const QStringList kSpeeds{"4800", "9600", "19200", "38400"};
const QStringList kDataBits{"7", "8"};
const QStringList kParities{"Even", "Odd", "None"};
const QStringList kStopBits{"1", "1.5", "2"};
const QStringList kFlows{"None", "Xon/Xoff", "RTS/CTS", "Xon/RTS"};

QString portName(int number)
{
    return QStringLiteral("COM%1").arg(number);
}

}  // namespace

FrmRS232CSetting::FrmRS232CSetting(ApplicationState& state, Platform& platform, QWidget* mainWindow, PortCatalog& ports)
    : TarveloDialog(state, platform, mainWindow), m_ports(ports)
{
    setObjectName(QStringLiteral("FrmRS232CSetting"));
    buildLayout();
    applyCaptions();
    // Has to come before selectFromState(), whose selections already write to the state. The order
    // is that of the members of LineSettings.
    m_copy = {m_state.RsPort, m_state.RsSpeed, m_state.RsDataBit, m_state.RsParity, m_state.RsStopBit, m_state.RsFlow};
    findPorts();
    fillFixedLists();
    selectFromState();
}

void FrmRS232CSetting::buildLayout()
{
    auto* grid = new QGridLayout;
    for (int i = Channel; i <= Flow; ++i) {
        m_label[i] = new QLabel(this);
        m_label[i]->setObjectName(QStringLiteral("Label%1").arg(i));
        m_combo[i] = new QComboBox(this);
        m_combo[i]->setObjectName(QStringLiteral("Combo%1").arg(i));
        m_combo[i]->setMinimumContentsLength(8);
        m_label[i]->setBuddy(m_combo[i]);
        grid->addWidget(m_label[i], i, 0);
        grid->addWidget(m_combo[i], i, 1);
        m_combo[i]->setEnabled(i == Port);
    }
    // One instrument, one port: the channel choice of older models stays out of sight.
    m_label[Channel]->hide();
    m_combo[Channel]->hide();
    grid->setColumnStretch(1, 1);

    m_ok = NewDialogButton(this, QStringLiteral("Command1"), ButtonRole::Ok);
    m_cancel = NewDialogButton(this, QStringLiteral("Command2"));
    ConnectOkCancel(this, m_ok, m_cancel, m_accepted);

    LayOutFormAndButtons(this, grid, {m_ok, m_cancel});
}

void FrmRS232CSetting::applyCaptions()
{
    setWindowTitle(ResString(m_state, kStrCommTitle));
    // Needs the seven caption ids to be consecutive and in the order of List: Port uses
    // kStrCommChannel + 1, Flow kStrCommChannel + 6.
    for (int i = Channel; i <= Flow; ++i) m_label[i]->setText(ResString(m_state, kStrCommChannel + (i - Channel)));
    m_ok->setText(ResString(m_state, kStrOk));
    m_cancel->setText(ResString(m_state, kStrCancel));
    ApplyLanguageFonts(m_state, this);
}

void FrmRS232CSetting::findPorts()
{
    QComboBox* list = m_combo[Port];
    int found = 0;
    for (int n = kFirstPort; n <= kLastPort; ++n) {
        if (!m_ports.probe(n)) continue;
        list->addItem(portName(n));
        list->setItemData(list->count() - 1, m_ports.devicePath(n), Qt::ToolTipRole);
        ++found;
    }
    // The constructor calls this, so the message comes up before the dialog is shown; the port
    // list then stays empty.
    if (found == 0)
        ShowMessage(m_platform.messages, ResString(m_state, kStrNoSerialPort), MsgButtons::Ok, MsgIcon::Exclamation,
                    MessageBoxTitle(m_state));
}

void FrmRS232CSetting::fillFixedLists()
{
    m_combo[Speed]->addItems(kSpeeds);
    m_combo[DataBit]->addItems(kDataBits);
    m_combo[Parity]->addItems(kParities);
    m_combo[StopBit]->addItems(kStopBits);
    m_combo[Flow]->addItems(kFlows);
}

void FrmRS232CSetting::selectFromState()
{
    // Filling a list selects its first entry; nothing is selected until a variable says so.
    for (int i = Port; i <= Flow; ++i) {
        // Cleared before connecting, so that this reset does not reach storeSelection().
        m_combo[i]->setCurrentIndex(-1);
        connect(m_combo[i], &QComboBox::currentIndexChanged, this, [this, i](int index) { storeSelection(i, index); });
    }
    const QString parity = m_state.RsParity.toLower();
    // The state holds only the first letter, in either case: "E" or "e" selects Even. An unknown
    // letter gives -1, no selection.
    const int parityIndex = parity == u"e" ? 0 : parity == u"o" ? 1 : parity == u"n" ? 2 : -1;

    // findText() gives -1 for a value not in the list, and storeSelection() ignores that. If COM9
    // is stored but did not answer the probe, the box stays blank and RsPort keeps COM9 until
    // another port is picked.
    m_combo[Port]->setCurrentIndex(m_combo[Port]->findText(m_state.RsPort));
    m_combo[Speed]->setCurrentIndex(m_combo[Speed]->findText(m_state.RsSpeed));
    m_combo[DataBit]->setCurrentIndex(m_combo[DataBit]->findText(m_state.RsDataBit));
    m_combo[Parity]->setCurrentIndex(parityIndex);
    m_combo[StopBit]->setCurrentIndex(m_combo[StopBit]->findText(m_state.RsStopBit));
    // RsFlow counts from 1 and the list from 0: 3 selects index 2, RTS/CTS, and storeSelection()
    // adds the 1 again.
    m_combo[Flow]->setCurrentIndex(m_state.RsFlow >= 1 && m_state.RsFlow <= kFlows.size() ? m_state.RsFlow - 1 : -1);
}

void FrmRS232CSetting::storeSelection(int list, int index)
{
    QComboBox* combo = m_combo[list];
    // Repeats the device path of the chosen entry on the closed box. It runs before the index
    // test, so an empty selection clears the old path.
    if (list == Port) combo->setToolTip(combo->itemData(index, Qt::ToolTipRole).toString());
    if (index < 0) return;
    const QString entry = combo->itemText(index).trimmed();
    switch (list) {
        case Port:
            m_state.RsPort = entry;
            break;
        case Speed:
            m_state.RsSpeed = entry;
            break;
        case DataBit:
            m_state.RsDataBit = entry;
            break;
        case Parity:
            m_state.RsParity = entry.left(1);
            break;
        case StopBit:
            m_state.RsStopBit = entry;
            break;
        case Flow:
            m_state.RsFlow = static_cast<qint16>(index + 1);
            break;
    }
}

void FrmRS232CSetting::onClosing()
{
    if (m_accepted) return;
    m_state.RsPort = m_copy.port;
    m_state.RsSpeed = m_copy.speed;
    m_state.RsDataBit = m_copy.dataBit;
    m_state.RsParity = m_copy.parity;
    m_state.RsStopBit = m_copy.stopBit;
    m_state.RsFlow = m_copy.flow;
}

}  // namespace tarvelo

#include "moc_FrmRS232CSetting.cpp"
