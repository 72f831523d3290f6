/*
 * Plays the broker's side of MQTT over a local TCP socket. Each new connection opens its own
 * packet list and empties the input buffer; take() then cuts the incoming bytes into whole
 * packets, files them in the newest list and sends the scripted answers. All of it hangs on Qt
 * signals, so nothing is accepted or answered unless events are processed.
 */
#include "support/ScriptedBroker.h"

#include <algorithm>

namespace tarvelo::test {

QByteArray Bytes(std::initializer_list<int> bytes)
{
    QByteArray out;
    for (const int byte : bytes) out.append(char(byte));
    return out;
}

// The remaining length is a single byte, so the body must stay below 128 bytes: topic "a/b" with
// payload "x" at QoS 1 makes 2 + 3 + 2 + 1 = 8.
QByteArray ShortPublish(const QByteArray& topic, const QByteArray& payload, int qos, int packetId)
{
    QByteArray body;
    body.append(char(topic.size() >> 8)).append(char(topic.size() & 0xff)).append(topic);
    if (qos > 0) body.append(char(packetId >> 8)).append(char(packetId & 0xff));
    body.append(payload);
    return char(0x30 | (qos << 1)) + QByteArray(1, char(body.size())) + body;
}

ScriptedBroker::ScriptedBroker()
{
    m_server.listen(QHostAddress::LocalHost);
    QObject::connect(&m_server, &QTcpServer::newConnection, [this] {
        m_client.reset(m_server.nextPendingConnection());
        m_sessions.append(QList<QByteArray>());
        m_input.clear();
        QObject::connect(m_client.get(), &QTcpSocket::readyRead, [this] { take(); });
    });
}

int ScriptedBroker::count(int session, PacketType type) const
{
    // A connection that has not come yet counts as zero packets, so a test can poll for it.
    if (session >= m_sessions.size()) return 0;
    return int(std::count_if(m_sessions[session].begin(), m_sessions[session].end(),
                             [type](const QByteArray& packet) { return quint8(packet[0]) >> 4 == type; }));
}

void ScriptedBroker::take()
{
    // TCP may deliver part of a packet or several at once; an incomplete rest stays in m_input for
    // the next call.
    m_input += m_client->readAll();
    // What a subscriber sends is short: one byte of remaining length.
    while (m_input.size() >= 2 && m_input.size() >= 2 + quint8(m_input[1])) {
        const QByteArray packet = m_input.left(2 + quint8(m_input[1]));
        m_input.remove(0, packet.size());
        m_sessions.last().append(packet);
        const int type = quint8(packet[0]) >> 4;
        if (type == kConnect) send(answerToConnect);
        if (type == kSubscribe) send(answerToSubscribe);
        if (type == kPingRequest && answersPings) send(kPingResponse);
    }
}

}  // namespace tarvelo::test
