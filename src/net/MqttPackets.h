#pragma once

#include <QByteArray>
#include <QByteArrayView>
#include <QString>

#include <optional>
#include <vector>

namespace tarvelo {

// The few MQTT 3.1.1 packets a subscriber sends, as bytes for the wire. A text field above 65,535
// bytes cannot be sent, and makes no packet.
struct ConnectRequest {
    QByteArray clientId;
    bool cleanSession = true;
    quint16 keepAliveSeconds = 0;
    QByteArray userName;  // none when empty
    QByteArray password;  // sent only with a user name, as MQTT 3.1.1 wants
};
std::optional<QByteArray> ConnectPacket(const ConnectRequest& request);
// One filter at QoS 0.
std::optional<QByteArray> SubscribePacket(quint16 packetId, const QByteArray& filter);
QByteArray PublishAckPacket(quint16 packetId);
QByteArray PingRequestPacket();
QByteArray DisconnectPacket();

// A packet a broker sends a subscriber.
struct MqttPacket {
    enum class Type { ConnectAck, Publish, SubscribeAck, PingResponse };
    Type type = Type::PingResponse;
    int code = 0;                 // ConnectAck: the return code; SubscribeAck: the granted QoS or 0x80
    bool sessionPresent = false;  // ConnectAck
    quint16 packetId = 0;         // SubscribeAck, and Publish above QoS 0
    int qos = 0;                  // Publish
    bool retain = false;          // Publish
    QByteArray topic;             // Publish
    QByteArray payload;           // Publish; empty when oversized
    qsizetype payloadBytes = 0;   // Publish: the payload's size on the wire

    bool oversized() const { return payloadBytes > payload.size(); }
};

// Cuts the byte stream from a broker into packets, in whatever pieces it comes. A PUBLISH whose
// payload is above the bound is told as soon as its topic is in, its payload skipped as it comes
// and never held, so what the reader keeps is bounded by one topic and one payload within the
// bound. The first thing that is not MQTT (a remaining length of five bytes, a packet a broker
// never sends a client, a topic longer than its packet) stops it for good: what follows cannot be
// framed again.
class MqttPacketReader {
public:
    explicit MqttPacketReader(qsizetype maxPayloadBytes);

    // Appends each packet these bytes complete; false once the stream has broken the protocol.
    bool read(QByteArrayView bytes, std::vector<MqttPacket>& packets);
    // What broke it, for a notice; empty while the stream is sound.
    const QString& problem() const { return m_problem; }

private:
    enum class Step { Type, Length, TopicLength, Topic, PacketId, Payload, Skip, Body };

    void startBody();
    void startPayload(std::vector<MqttPacket>& packets);
    void finishBody(std::vector<MqttPacket>& packets);
    void fail(const QString& problem);

    const qsizetype m_maxPayloadBytes;
    Step m_step = Step::Type;
    quint8 m_header = 0;
    qsizetype m_remaining = 0;  // the packet's length after its fixed header
    int m_lengthBytes = 0;
    qsizetype m_topicBytes = 0;
    qsizetype m_skip = 0;  // bytes of an oversized payload still to come
    QByteArray m_field;    // a length, a packet id or a short packet's body, as it comes
    MqttPacket m_packet;   // the PUBLISH being read
    QString m_problem;
};

}  // namespace tarvelo
