// The byte stream from a broker as tarvelo-watch's subscriber reads it, in reads of a size the input
// chooses: the same packets and the same fault come however the stream is cut, no packet holds more
// than the bound, and after a fault nothing more comes.
#include "FuzzSupport.h"

#include "net/MqttPackets.h"

#include <algorithm>

using namespace tarvelo;
using namespace tarvelo::fuzz;

namespace {

// Small, so that short inputs reach the skipped payloads as well.
constexpr qsizetype kBound = 64;

bool Same(const MqttPacket& a, const MqttPacket& b)
{
    return a.type == b.type && a.code == b.code && a.sessionPresent == b.sessionPresent && a.packetId == b.packetId &&
           a.qos == b.qos && a.retain == b.retain && a.topic == b.topic && a.payload == b.payload &&
           a.payloadBytes == b.payloadBytes;
}

void CheckPublish(const MqttPacket& packet)
{
    const QString topic = QString::fromUtf8(packet.topic);
    Check(!packet.topic.isEmpty() && packet.topic.size() <= 0xffff, "a topic of no or of too many bytes", topic);
    Check(packet.qos >= 0 && packet.qos <= 2, "a QoS that MQTT does not have", topic);
    Check(packet.qos == 0 || packet.packetId != 0, "a message above QoS 0 without a packet id", topic);
    Check(packet.payload.size() <= kBound, "a payload above the bound was kept", topic);
    Check(packet.oversized() == (packet.payloadBytes > kBound), "a payload skipped, or kept, against the bound", topic);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    // The first byte sets the size of the reads, the rest is the stream.
    if (size < 1) return 0;
    const qsizetype readBytes = 1 + data[0] % 16;
    const QByteArray stream = InputBytes(data + 1, size - 1);
    MqttPacketReader whole(kBound);
    std::vector<MqttPacket> wholePackets;
    whole.read(stream, wholePackets);

    MqttPacketReader pieces(kBound);
    std::vector<MqttPacket> piecePackets;
    bool broken = false;
    for (qsizetype at = 0; at < stream.size(); at += readBytes) {
        const std::size_t before = piecePackets.size();
        const bool sound =
            pieces.read(QByteArrayView(stream).sliced(at, std::min(readBytes, stream.size() - at)), piecePackets);
        Check(!broken || (!sound && piecePackets.size() == before), "packets after the stream broke");
        broken = !sound;
    }
    Check(whole.problem() == pieces.problem(), "a fault that depends on how the stream was cut",
          whole.problem() + QStringLiteral(" / ") + pieces.problem());
    Check(wholePackets.size() == piecePackets.size(), "packets that depend on how the stream was cut");
    for (std::size_t i = 0; i < wholePackets.size(); ++i) {
        Check(Same(wholePackets[i], piecePackets[i]), "a packet that depends on how the stream was cut");
        if (wholePackets[i].type == MqttPacket::Type::Publish) CheckPublish(wholePackets[i]);
    }
    return 0;
}
