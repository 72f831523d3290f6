#pragma once

#include <QByteArray>
#include <QList>
#include <QTcpServer>
#include <QTcpSocket>

#include <initializer_list>
#include <memory>

namespace tarvelo::test {

QByteArray Bytes(std::initializer_list<int> bytes);
// A PUBLISH short enough for one byte of remaining length.
QByteArray ShortPublish(const QByteArray& topic, const QByteArray& payload, int qos = 0, int packetId = 0);
inline const QByteArray kConnackAccepted = Bytes({0x20, 0x02, 0x00, 0x00});
inline const QByteArray kSubackGranted = Bytes({0x90, 0x03, 0x00, 0x01, 0x00});
inline const QByteArray kPingResponse = Bytes({0xd0, 0x00});

// An MQTT broker of a test's own on a free port of 127.0.0.1, for a subscriber, one connection at a
// time: it keeps each packet the subscriber sends, whole, and answers CONNECT, SUBSCRIBE and PINGREQ
// with what the test set, so a test can play a broker that misbehaves as no real one does.
class ScriptedBroker {
public:
    // What a subscriber sends, by the packet type in its first byte.
    enum PacketType { kConnect = 1, kPublishAck = 4, kSubscribe = 8, kPingRequest = 12, kDisconnect = 14 };

    ScriptedBroker();
    quint16 port() const { return m_server.serverPort(); }
    int connections() const { return int(m_sessions.size()); }
    // The packets of one connection, in the order they came.
    const QList<QByteArray>& session(int index) const { return m_sessions[index]; }
    int count(int session, PacketType type) const;
    bool open() const { return m_client && m_client->state() == QAbstractSocket::ConnectedState; }
    void send(const QByteArray& bytes) { m_client->write(bytes); }

    QByteArray answerToConnect = kConnackAccepted;
    QByteArray answerToSubscribe = kSubackGranted;
    bool answersPings = true;

private:
    void take();

    QTcpServer m_server;
    std::unique_ptr<QTcpSocket> m_client;
    QByteArray m_input;
    QList<QList<QByteArray>> m_sessions;
};

}  // namespace tarvelo::test
