#include "net/MqttPackets.h"

#include <algorithm>

namespace tarvelo {
namespace {

// Packet types of MQTT 3.1.1, the high four bits of a packet's first byte.
enum PacketType : quint8 {
    kConnect = 1,
    kConnectAck = 2,
    kPublish = 3,
    kPublishAck = 4,
    kSubscribe = 8,
    kSubscribeAck = 9,
    kPingRequest = 12,
    kPingResponse = 13,
    kDisconnect = 14,
};
// SUBSCRIBE's fixed header carries these flags by definition.
constexpr quint8 kSubscribeFlags = 0x02;
constexpr quint8 kUserNameFlag = 0x80;
constexpr quint8 kPasswordFlag = 0x40;
constexpr quint8 kCleanSessionFlag = 0x02;
constexpr quint8 kProtocolLevel = 4;  // 3.1.1
constexpr qsizetype kMaxStringBytes = 0xffff;
// Seven bits a byte, in at most four bytes.
constexpr int kMaxLengthBytes = 4;
constexpr qsizetype kMaxRemainingLength = (qsizetype(1) << (7 * kMaxLengthBytes)) - 1;
// Of what a broker sends, only a PUBLISH may be long; a CONNACK has two bytes, a SUBACK one code a
// filter. Anything longer is not a broker speaking to a subscriber.
constexpr qsizetype kMaxShortPacketBytes = 1024;
constexpr char kSubscriptionRefused = char(0x80);

void AppendLength(QByteArray& out, qsizetype length)
{
    do {
        quint8 byte = length % 128;
        length /= 128;
        if (length > 0) byte |= 0x80;
        out.append(char(byte));
    } while (length > 0);
}

void AppendTwoBytes(QByteArray& out, quint16 value)
{
    out.append(char(value >> 8));
    out.append(char(value & 0xff));
}

bool AppendString(QByteArray& out, const QByteArray& text)
{
    if (text.size() > kMaxStringBytes) return false;
    AppendTwoBytes(out, quint16(text.size()));
    out.append(text);
    return true;
}

QByteArray Packet(quint8 type, quint8 flags, const QByteArray& body)
{
    QByteArray out;
    out.reserve(body.size() + 1 + kMaxLengthBytes);
    out.append(char((type << 4) | flags));
    AppendLength(out, body.size());
    out.append(body);
    return out;
}

quint16 TwoBytes(const char* data)
{
    return quint16((quint8(data[0]) << 8) | quint8(data[1]));
}

// Moves bytes from the front of the input into the field until it holds need; true once it does.
bool Gather(QByteArrayView& bytes, QByteArray& field, qsizetype need)
{
    const qsizetype taken = std::min(need - field.size(), bytes.size());
    field.append(bytes.first(taken));
    bytes = bytes.sliced(taken);
    return field.size() == need;
}

}  // namespace

std::optional<QByteArray> ConnectPacket(const ConnectRequest& request)
{
    QByteArray body;
    AppendString(body, "MQTT");
    body.append(char(kProtocolLevel));
    const bool login = !request.userName.isEmpty();
    const bool password = login && !request.password.isEmpty();
    body.append(char((login ? kUserNameFlag : 0) | (password ? kPasswordFlag : 0) |
                     (request.cleanSession ? kCleanSessionFlag : 0)));
    AppendTwoBytes(body, request.keepAliveSeconds);
    if (!AppendString(body, request.clientId)) return std::nullopt;
    if (login && !AppendString(body, request.userName)) return std::nullopt;
    if (password && !AppendString(body, request.password)) return std::nullopt;
    return Packet(kConnect, 0, body);
}

std::optional<QByteArray> SubscribePacket(quint16 packetId, const QByteArray& filter)
{
    QByteArray body;
    AppendTwoBytes(body, packetId);
    if (filter.isEmpty() || !AppendString(body, filter)) return std::nullopt;
    body.append(char(0));  // the QoS asked for
    return Packet(kSubscribe, kSubscribeFlags, body);
}

QByteArray PublishAckPacket(quint16 packetId)
{
    QByteArray body;
    AppendTwoBytes(body, packetId);
    return Packet(kPublishAck, 0, body);
}

QByteArray PingRequestPacket()
{
    return Packet(kPingRequest, 0, {});
}

QByteArray DisconnectPacket()
{
    return Packet(kDisconnect, 0, {});
}

MqttPacketReader::MqttPacketReader(qsizetype maxPayloadBytes)
    : m_maxPayloadBytes(std::clamp<qsizetype>(maxPayloadBytes, 0, kMaxRemainingLength))
{
}

bool MqttPacketReader::read(QByteArrayView bytes, std::vector<MqttPacket>& packets)
{
    while (m_problem.isEmpty() && !bytes.isEmpty()) {
        switch (m_step) {
            case Step::Type:
                m_header = quint8(bytes.front());
                bytes = bytes.sliced(1);
                m_remaining = 0;
                m_lengthBytes = 0;
                m_step = Step::Length;
                break;
            case Step::Length: {
                const quint8 byte = quint8(bytes.front());
                bytes = bytes.sliced(1);
                m_remaining |= qsizetype(byte & 0x7f) << (7 * m_lengthBytes);
                ++m_lengthBytes;
                if ((byte & 0x80) == 0)
                    startBody();
                else if (m_lengthBytes == kMaxLengthBytes)
                    fail(QStringLiteral("a remaining length of more than four bytes"));
                // A packet without a body is whole with its fixed header.
                if (m_step == Step::Body && m_remaining == 0) finishBody(packets);
                break;
            }
            case Step::TopicLength:
                if (!Gather(bytes, m_field, 2)) break;
                m_topicBytes = TwoBytes(m_field.constData());
                if (m_topicBytes == 0) {
                    fail(QStringLiteral("a message without a topic"));
                } else if (2 + m_topicBytes + (m_packet.qos > 0 ? 2 : 0) > m_remaining) {
                    fail(QStringLiteral("a topic longer than its message"));
                } else {
                    m_packet.topic.reserve(m_topicBytes);
                    m_step = Step::Topic;
                }
                break;
            case Step::Topic:
                if (!Gather(bytes, m_packet.topic, m_topicBytes)) break;
                m_field.clear();
                if (m_packet.qos > 0)
                    m_step = Step::PacketId;
                else
                    startPayload(packets);
                break;
            case Step::PacketId:
                if (!Gather(bytes, m_field, 2)) break;
                m_packet.packetId = TwoBytes(m_field.constData());
                if (m_packet.packetId == 0)
                    fail(QStringLiteral("a message of QoS %1 without a packet identifier").arg(m_packet.qos));
                else
                    startPayload(packets);
                break;
            case Step::Payload:
                if (!Gather(bytes, m_packet.payload, m_packet.payloadBytes)) break;
                packets.push_back(std::move(m_packet));
                m_step = Step::Type;
                break;
            case Step::Skip: {
                const qsizetype skipped = std::min(m_skip, bytes.size());
                bytes = bytes.sliced(skipped);
                m_skip -= skipped;
                if (m_skip == 0) m_step = Step::Type;
                break;
            }
            case Step::Body:
                if (Gather(bytes, m_field, m_remaining)) finishBody(packets);
                break;
        }
    }
    return m_problem.isEmpty();
}

void MqttPacketReader::startBody()
{
    const quint8 type = m_header >> 4;
    const quint8 flags = m_header & 0x0f;
    m_field.clear();
    if (type == kPublish) {
        m_packet = MqttPacket{};
        m_packet.type = MqttPacket::Type::Publish;
        m_packet.qos = (flags >> 1) & 0x03;
        m_packet.retain = (flags & 0x01) != 0;
        if (m_packet.qos == 3)
            fail(QStringLiteral("a message of QoS 3"));
        else if (m_remaining < 2)
            fail(QStringLiteral("a message too short for its topic"));
        else
            m_step = Step::TopicLength;
        return;
    }
    if (type != kConnectAck && type != kSubscribeAck && type != kPingResponse) {
        fail(QStringLiteral("a packet of type %1, which a broker does not send a subscriber").arg(type));
        return;
    }
    if (flags != 0) {
        fail(QStringLiteral("a packet of type %1 with reserved flags set").arg(type));
        return;
    }
    if (m_remaining > kMaxShortPacketBytes) {
        fail(QStringLiteral("a packet of type %1 of %2 bytes").arg(type).arg(m_remaining));
        return;
    }
    m_step = Step::Body;
}

void MqttPacketReader::startPayload(std::vector<MqttPacket>& packets)
{
    m_packet.payloadBytes = m_remaining - 2 - m_topicBytes - (m_packet.qos > 0 ? 2 : 0);
    if (m_packet.payloadBytes > m_maxPayloadBytes) {
        m_skip = m_packet.payloadBytes;
        packets.push_back(std::move(m_packet));
        m_step = Step::Skip;
        return;
    }
    if (m_packet.payloadBytes == 0) {
        packets.push_back(std::move(m_packet));
        m_step = Step::Type;
        return;
    }
    m_packet.payload.reserve(m_packet.payloadBytes);
    m_step = Step::Payload;
}

void MqttPacketReader::finishBody(std::vector<MqttPacket>& packets)
{
    const quint8 type = m_header >> 4;
    MqttPacket packet;
    if (type == kPingResponse) {
        if (m_remaining != 0) return fail(QStringLiteral("a PINGRESP with a body"));
        packet.type = MqttPacket::Type::PingResponse;
    } else if (type == kConnectAck) {
        // Of the first byte only the lowest bit is defined.
        if (m_remaining != 2 || (quint8(m_field[0]) & 0xfe) != 0) return fail(QStringLiteral("a malformed CONNACK"));
        packet.type = MqttPacket::Type::ConnectAck;
        packet.sessionPresent = (m_field[0] & 0x01) != 0;
        packet.code = quint8(m_field[1]);
    } else {
        // One code a filter: QoS 0, 1 or 2 granted, or the subscription refused.
        if (m_remaining < 3) return fail(QStringLiteral("a SUBACK without a return code"));
        const QByteArrayView codes = QByteArrayView(m_field).sliced(2);
        if (!std::all_of(codes.begin(), codes.end(),
                         [](char c) { return (c >= 0 && c <= 2) || c == kSubscriptionRefused; }))
            return fail(QStringLiteral("a SUBACK with an undefined return code"));
        packet.type = MqttPacket::Type::SubscribeAck;
        packet.packetId = TwoBytes(m_field.constData());
        packet.code = quint8(codes.front());
    }
    packets.push_back(std::move(packet));
    m_step = Step::Type;
}

void MqttPacketReader::fail(const QString& problem)
{
    m_problem = problem;
}

}  // namespace tarvelo
