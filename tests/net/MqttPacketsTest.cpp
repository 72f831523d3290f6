/*
 * Tests the reader that turns a broker's byte stream into packets, and the builders of the packets
 * a subscriber sends. Small helpers here encode the streams by hand, so the expected bytes do not
 * come from the code under test. For the reader, each stream is cut up in many ways, fed to a
 * fresh reader and turned into lines of text that must be the same for every cut. A separate test
 * follows one very large message through a single reader, and the last two compare built packets
 * byte by byte.
 */
#include "net/MqttPackets.h"

#include <QStringList>

#include <gtest/gtest.h>

#include <ostream>

namespace tarvelo {
namespace {

// The largest payload the reader keeps, 65536 bytes. A longer one is still announced with its
// topic and size, but its bytes are dropped.
constexpr qsizetype kBound = 64 * 1024;

// The remaining length as MQTT writes it, seven bits a byte, lowest first.
QByteArray Length(qsizetype length)
{
    // For 321 the first turn leaves 65 with the high bit set, 0xc1, since 2 remains, and the
    // second writes 0x02. The loop tests at its end so that a length of zero still gives its one
    // byte.
    QByteArray out;
    do {
        char byte = char(length % 128);
        length /= 128;
        if (length > 0) byte = char(byte | 0x80);
        out.append(byte);
    } while (length > 0);
    return out;
}

// Builds a whole PUBLISH, valid or not: a zero packet id is written as given, which one case
// needs. The id takes part only above QoS 0. With topic "a", payload "x", QoS 1 and id 9 the bytes
// are 0x32, 0x06, 0x00, 0x01, 'a', 0x00, 0x09, 'x'.
QByteArray Publish(const QByteArray& topic, const QByteArray& payload, int qos = 0, int packetId = 0,
                   bool retain = false)
{
    QByteArray body;
    // The topic carries its own length in two bytes, high byte first, unlike the remaining length
    // in front of the body.
    body.append(char(topic.size() >> 8)).append(char(topic.size() & 0xff)).append(topic);
    if (qos > 0) body.append(char(packetId >> 8)).append(char(packetId & 0xff));
    body.append(payload);
    return char(0x30 | (qos << 1) | (retain ? 1 : 0)) + Length(body.size()) + body;
}

QByteArray Bytes(std::initializer_list<int> bytes)
{
    QByteArray out;
    for (const int byte : bytes) out.append(char(byte));
    return out;
}

// A payload of one letter repeated is shown by its length, so long ones stay readable.
QString Describe(const MqttPacket& packet)
{
    switch (packet.type) {
        case MqttPacket::Type::ConnectAck:
            return QStringLiteral("CONNACK %1%2").arg(packet.code).arg(packet.sessionPresent ? " session" : "");
        case MqttPacket::Type::SubscribeAck:
            return QStringLiteral("SUBACK %1 granted %2").arg(packet.packetId).arg(packet.code);
        case MqttPacket::Type::PingResponse:
            return QStringLiteral("PINGRESP");
        case MqttPacket::Type::Publish:
            break;
    }
    QString payload = QString::fromUtf8(packet.payload);
    // Payloads of up to eight bytes are always shown as they are. The size test comes first, so an
    // empty payload is never indexed.
    if (packet.payload.size() > 8 && packet.payload.count(packet.payload[0]) == packet.payload.size())
        payload = QStringLiteral("%1 x %2").arg(packet.payload.size()).arg(QLatin1Char(packet.payload[0]));
    // This comes last to override the text above, because a skipped message holds no payload and
    // would otherwise look like an empty one. The size shown is the one announced.
    if (packet.oversized()) payload = QStringLiteral("skipped %1").arg(packet.payloadBytes);
    return QStringLiteral("PUBLISH q%1%2%3 %4 [%5]")
        .arg(packet.qos)
        .arg(packet.qos > 0 ? QStringLiteral(" id %1").arg(packet.packetId) : QString())
        .arg(packet.retain ? " retained" : "")
        .arg(QString::fromUtf8(packet.topic), payload);
}

// One stream and all that must come of it. Packets that precede a problem are still expected, so
// both the list and the problem may be filled.
struct StreamCase {
    const char* name;
    QByteArray stream;
    QStringList packets;
    const char* problem;  // a part of the problem told, or nullptr for a sound stream
};

void PrintTo(const StreamCase& c, std::ostream* os)
{
    *os << c.name;
}

struct Outcome {
    QStringList packets;
    QString problem;
};

// The stream given to one reader in the reads listed, as a socket would hand it over.
Outcome ReadInPieces(const QByteArray& stream, const QList<qsizetype>& cuts)
{
    MqttPacketReader reader(kBound);
    std::vector<MqttPacket> packets;
    qsizetype from = 0;
    // The cuts must rise and lie within the stream. Its end is added as the last one, so the tail
    // is delivered too: four bytes cut at 1 and 3 arrive as reads of 1, 2 and 1.
    for (const qsizetype cut : cuts + QList<qsizetype>{stream.size()}) {
        // The result of read is ignored on purpose here: the pieces after a problem are handed
        // over as well, and the case NothingAfterAProblem relies on them giving no packet.
        reader.read(QByteArrayView(stream).sliced(from, cut - from), packets);
        from = cut;
    }
    Outcome outcome{{}, reader.problem()};
    for (const MqttPacket& packet : packets) outcome.packets << Describe(packet);
    return outcome;
}

class PacketStream : public ::testing::TestWithParam<StreamCase> {};

TEST_P(PacketStream, GivesTheSamePacketsHoweverItIsCut)
{
    const StreamCase& c = GetParam();
    // The list starts with one empty cutting, which is the whole stream in a single read.
    std::vector<QList<qsizetype>> cuttings{{}};
    // Each cutting reads the stream from its beginning, so trying every boundary costs the square
    // of its length. A CONNACK of 4 bytes gets 5 cuttings, while longer streams get just the
    // single read and one run of 1000-byte reads.
    if (c.stream.size() <= 4096) {
        // In two at every byte boundary, and a byte at a time.
        QList<qsizetype> everyByte;
        for (qsizetype at = 1; at < c.stream.size(); ++at) {
            cuttings.push_back({at});
            everyByte << at;
        }
        cuttings.push_back(everyByte);
    } else {
        QList<qsizetype> reads;
        for (qsizetype at = 1000; at < c.stream.size(); at += 1000) reads << at;
        cuttings.push_back(reads);
    }
    for (const QList<qsizetype>& cuts : cuttings) {
        const Outcome outcome = ReadInPieces(c.stream, cuts);
        const QString cutsText =
            QStringLiteral("cut at %1 places, the first %2").arg(cuts.size()).arg(cuts.isEmpty() ? -1 : cuts.front());
        ASSERT_EQ(outcome.packets, c.packets) << cutsText.toStdString();
        // The wording is compared only in part, so the rest of a message may change without
        // touching the table.
        if (c.problem)
            ASSERT_TRUE(outcome.problem.contains(QLatin1String(c.problem)))
                << outcome.problem.toStdString() << ", " << cutsText.toStdString();
        else
            ASSERT_EQ(outcome.problem, QString()) << cutsText.toStdString();
    }
}

// These three are complete packets, reused alone and as neighbours of others to show that the
// reader finds the next boundary. The SUBACK answers packet 1 with granted QoS 0.
const QByteArray kConnack = Bytes({0x20, 0x02, 0x00, 0x00});
const QByteArray kSuback = Bytes({0x90, 0x03, 0x00, 0x01, 0x00});
const QByteArray kPingResponse = Bytes({0xd0, 0x00});

// The payload sizes sit at the steps of the length field. The topic "t" adds three bytes, so 124
// gives a remaining length of 127, the last that fits one byte, and 125 gives 128, which needs
// two. A payload of 20000 needs three and 2200000 needs four. The bound applies to the payload
// alone: 65536 bytes are kept although the packet is larger, and one more byte is skipped. A
// skipped or kept message must leave the reader exactly at the next packet, hence the ones
// appended.
INSTANTIATE_TEST_SUITE_P(
    Reader, PacketStream,
    ::testing::Values(
        StreamCase{"ConnackAccepted", kConnack, {"CONNACK 0"}, nullptr},
        StreamCase{"ConnackRefusedWithASession", Bytes({0x20, 0x02, 0x01, 0x05}), {"CONNACK 5 session"}, nullptr},
        StreamCase{"SubackGranted", kSuback, {"SUBACK 1 granted 0"}, nullptr},
        StreamCase{"SubackRefused", Bytes({0x90, 0x03, 0x00, 0x07, 0x80}), {"SUBACK 7 granted 128"}, nullptr},
        StreamCase{"PingResponse", kPingResponse, {"PINGRESP"}, nullptr},
        StreamCase{
            "PublishOfQos0", Publish("tarvelo/a/status", "idle"), {"PUBLISH q0 tarvelo/a/status [idle]"}, nullptr},
        StreamCase{"PublishOfQos1KeepsItsPacketId",
                   Publish("tarvelo/a/status", "idle", 1, 0x1234, true),
                   {"PUBLISH q1 id 4660 retained tarvelo/a/status [idle]"},
                   nullptr},
        StreamCase{"EmptyPayload", Publish("t", ""), {"PUBLISH q0 t []"}, nullptr},
        StreamCase{"LengthOfOneByte", Publish("t", QByteArray(124, 'a')), {"PUBLISH q0 t [124 x a]"}, nullptr},
        StreamCase{"LengthOfTwoBytes", Publish("t", QByteArray(125, 'a')), {"PUBLISH q0 t [125 x a]"}, nullptr},
        StreamCase{"LengthOfThreeBytes", Publish("t", QByteArray(20000, 'b')), {"PUBLISH q0 t [20000 x b]"}, nullptr},
        StreamCase{"LengthOfFourBytesIsSkippedToTheNextPacket",
                   Publish("big", QByteArray(2'200'000, 'c')) + kPingResponse,
                   {"PUBLISH q0 big [skipped 2200000]", "PINGRESP"},
                   nullptr},
        StreamCase{"PayloadAtTheBoundIsKept",
                   Publish("t", QByteArray(kBound, 'd'), 1, 9),
                   {"PUBLISH q1 id 9 t [65536 x d]"},
                   nullptr},
        StreamCase{"PayloadAboveTheBoundIsSkipped",
                   Publish("t", QByteArray(kBound + 1, 'e'), 1, 9) + Publish("u", "next"),
                   {"PUBLISH q1 id 9 t [skipped 65537]", "PUBLISH q0 u [next]"},
                   nullptr},
        StreamCase{"SeveralPacketsInOneRead",
                   kConnack + kSuback + Publish("tarvelo/b/sample", "{}", 0, 0, true) + kPingResponse,
                   {"CONNACK 0", "SUBACK 1 granted 0", "PUBLISH q0 retained tarvelo/b/sample [{}]", "PINGRESP"},
                   nullptr},
        StreamCase{"FiveByteLength", Bytes({0x30, 0xff, 0xff, 0xff, 0xff, 0x01}), {}, "more than four bytes"},
        StreamCase{"ZeroLengthTopic", Bytes({0x30, 0x02, 0x00, 0x00}), {}, "without a topic"},
        StreamCase{
            "TopicLongerThanThePacket", Bytes({0x30, 0x04, 0x00, 0x05, 'a', 'b'}), {}, "longer than its message"},
        StreamCase{"NoRoomForThePacketId", Bytes({0x32, 0x04, 0x00, 0x01, 'a', 0x00}), {}, "longer than its message"},
        StreamCase{"PacketIdZero", Publish("t", "x", 1, 0), {}, "without a packet identifier"},
        StreamCase{"Qos3", Bytes({0x36, 0x05, 0x00, 0x01, 'a', 0x00, 0x01}), {}, "QoS 3"},
        StreamCase{"PublishTooShortForATopicLength", Bytes({0x30, 0x01, 0x00}), {}, "too short"},
        StreamCase{"ReservedTypeZero", Bytes({0x00, 0x00}), {}, "type 0,"},
        StreamCase{"ReservedTypeFifteen", Bytes({0xf0, 0x00}), {}, "type 15,"},
        StreamCase{"ConnectFromTheBroker", Bytes({0x10, 0x00}), {}, "type 1,"},
        StreamCase{"PubackForNothingPublished", Bytes({0x40, 0x02, 0x00, 0x01}), {}, "type 4,"},
        StreamCase{"SubackWithReservedFlags", Bytes({0x92, 0x03, 0x00, 0x01, 0x00}), {}, "reserved flags"},
        StreamCase{"SubackWithAnUndefinedCode", Bytes({0x90, 0x03, 0x00, 0x01, 0x03}), {}, "undefined return code"},
        StreamCase{"SubackWithoutACode", Bytes({0x90, 0x02, 0x00, 0x01}), {}, "without a return code"},
        StreamCase{"ConnackOfThreeBytes", Bytes({0x20, 0x03, 0x00, 0x00, 0x00}), {}, "malformed CONNACK"},
        StreamCase{"ConnackWithReservedBits", Bytes({0x20, 0x02, 0x02, 0x00}), {}, "malformed CONNACK"},
        StreamCase{"PingResponseWithABody", Bytes({0xd0, 0x01, 0x00}), {}, "with a body"},
        StreamCase{"LongControlPacket", Bytes({0x90}) + Length(2000) + QByteArray(2000, '\0'), {}, "2000 bytes"},
        StreamCase{"PacketsBeforeAProblemAreKept", kConnack + Bytes({0x00, 0x00}), {"CONNACK 0"}, "type 0,"},
        StreamCase{"NothingAfterAProblem", Bytes({0x00, 0x00}) + kConnack, {}, "type 0,"}),
    [](const ::testing::TestParamInfo<StreamCase>& info) { return std::string(info.param.name); });

TEST(PacketReader, AnOversizedMessageIsToldAsSoonAsItsTopicIsIn)
{
    MqttPacketReader reader(kBound);
    std::vector<MqttPacket> packets;
    const QByteArray stream = Publish("tarvelo/flood/status", QByteArray(10 * 1024 * 1024, '\x1b'));
    // The type byte, four length bytes, two for the topic's length and the 20 characters of the
    // topic. The first read therefore ends right before the payload, and the message must be told
    // without a byte of it.
    const qsizetype header = 1 + 4 + 2 + 20;
    ASSERT_TRUE(reader.read(QByteArrayView(stream).first(header), packets));
    ASSERT_EQ(packets.size(), 1u);
    EXPECT_EQ(packets[0].topic, "tarvelo/flood/status");
    EXPECT_EQ(packets[0].payloadBytes, 10 * 1024 * 1024);
    EXPECT_TRUE(packets[0].payload.isEmpty());
    // The payload passes by in the reads it comes in, and nothing more comes of it.
    for (qsizetype at = header; at < stream.size(); at += 65536)
        ASSERT_TRUE(
            reader.read(QByteArrayView(stream).sliced(at, std::min<qsizetype>(65536, stream.size() - at)), packets));
    EXPECT_EQ(packets.size(), 1u);
    // A packet straight after the flood shows that the skipped bytes were counted exactly: one too
    // many or too few and this would not read as a PINGRESP.
    ASSERT_TRUE(reader.read(kPingResponse, packets));
    ASSERT_EQ(packets.size(), 2u);
    EXPECT_EQ(packets[1].type, MqttPacket::Type::PingResponse);
}

TEST(SubscriberPackets, ConnectCarriesTheLoginAndThePasswordOnlyWithAUserName)
{
    // The part that both packets share: the protocol name with its length, and level 4, which is
    // MQTT 3.1.1.
    const QByteArray header = Bytes({0x00, 0x04, 'M', 'Q', 'T', 'T', 0x04});
    ConnectRequest login{"w", true, 10, "u", "p"};
    // The flags 0xc2 announce a user name, a password and a clean session. The length 0x13 is 19:
    // 7 for the shared part, 1 for the flags, 2 for the keep-alive and 3 for each of the three
    // strings.
    EXPECT_EQ(ConnectPacket(login), Bytes({0x10, 0x13}) + header +
                                        Bytes({0xc2, 0x00, 0x0a, 0x00, 0x01, 'w', 0x00, 0x01, 'u', 0x00, 0x01, 'p'}));
    // MQTT 3.1.1 does not allow a password without a user name, so "p" leaves no trace in the
    // flags or the body. The keep-alive of 300 is 0x012c, which shows the order of its bytes.
    ConnectRequest anonymous{"w", false, 300, "", "p"};
    EXPECT_EQ(ConnectPacket(anonymous), Bytes({0x10, 0x0d}) + header + Bytes({0x00, 0x01, 0x2c, 0x00, 0x01, 'w'}));
    // A string's length has two bytes, so 65535 is the most it can say. One byte more gives no
    // packet at all rather than a length that wraps to 0.
    ConnectRequest tooLong{"w", true, 10, QByteArray(65536, 'u'), {}};
    EXPECT_EQ(ConnectPacket(tooLong), std::nullopt);
}

TEST(SubscriberPackets, SubscribeAsksForQos0OfOneFilter)
{
    // The remaining length of 16 is made of 2 bytes of packet id, 2 of filter length, the 11
    // characters of the filter and 1 for the QoS asked for.
    EXPECT_EQ(SubscribePacket(1, "tarvelo/+/+"),
              Bytes({0x82, 0x10, 0x00, 0x01, 0x00, 0x0b}) + "tarvelo/+/+" + Bytes({0x00}));
    EXPECT_EQ(SubscribePacket(1, QByteArray()), std::nullopt);
    EXPECT_EQ(SubscribePacket(1, QByteArray(65536, 'a')), std::nullopt);
}

}  // namespace
}  // namespace tarvelo
