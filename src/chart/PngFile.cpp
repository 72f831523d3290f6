#include "chart/PngFile.h"

#include <QImage>

#include <libdeflate.h>

#include <algorithm>
#include <array>
#include <cstdint>
#include <span>
#include <vector>

// Why our own encoder rather than libpng: a chart is one buffer by the time it is written, and
// libdeflate compresses a whole buffer at once. Against libpng with zlib at level 1 (memory level 6) a
// 1200x700 chart took 41 M instructions instead of 56 M, and a batch of 500 charts 2.5 s instead of
// 4.2 s, for files 30 % smaller with the same pixels. The rows are packed over the image's own pixels:
// a buffer of their own cost a single render 0.8 ms of page faults and 2.7 MB, more than the faster
// compression saves on one image.

namespace tarvelo {
namespace {

constexpr int kCompressionLevel = 1;

constexpr std::array<unsigned char, 8> kSignature = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1a, '\n'};
constexpr unsigned char kBitsPerChannel = 8;
constexpr unsigned char kColourRgb = 2;
constexpr unsigned char kColourRgbAlpha = 6;
constexpr unsigned char kFilterNone = 0;
// A chunk holds at most 2^31 - 1 bytes; pieces of a megabyte stay far from that and cost 12 bytes each.
constexpr std::size_t kMaxIdatBytes = 1 << 20;

void putBigEndian(unsigned char* out, std::uint32_t value)
{
    out[0] = static_cast<unsigned char>(value >> 24);
    out[1] = static_cast<unsigned char>(value >> 16);
    out[2] = static_cast<unsigned char>(value >> 8);
    out[3] = static_cast<unsigned char>(value);
}

// Length, type, data and the CRC-32 of type and data, at the end of the file.
void appendChunk(std::vector<unsigned char>& file, const char (&type)[5], std::span<const unsigned char> data)
{
    std::array<unsigned char, 4> field;
    putBigEndian(field.data(), static_cast<std::uint32_t>(data.size()));
    file.insert(file.end(), field.begin(), field.end());
    file.insert(file.end(), type, type + 4);
    file.insert(file.end(), data.begin(), data.end());
    std::uint32_t crc = libdeflate_crc32(0, type, 4);
    // libdeflate_crc32 answers a null buffer, as an empty span may have, with the starting value 0.
    if (!data.empty()) crc = libdeflate_crc32(crc, data.data(), data.size());
    putBigEndian(field.data(), crc);
    file.insert(file.end(), field.begin(), field.end());
}

// Qt's 32-bit pixels, 0xAARRGGBB, as the bytes of a PNG row: R, G, B and, with alpha, A. Each
// pixel is read before its bytes are written, and they never reach a pixel still to be read: an
// opaque row may be packed over the pixels it comes from.
template <bool Alpha>
void packRow(const QRgb* pixels, std::size_t width, unsigned char* out)
{
    for (std::size_t x = 0; x < width; ++x) {
        const QRgb pixel = pixels[x];
        out[0] = static_cast<unsigned char>(qRed(pixel));
        out[1] = static_cast<unsigned char>(qGreen(pixel));
        out[2] = static_cast<unsigned char>(qBlue(pixel));
        if constexpr (Alpha) out[3] = static_cast<unsigned char>(qAlpha(pixel));
        out += Alpha ? 4 : 3;
    }
}

// Memory for at least size bytes, kept when it is large enough already and not cleared: every byte
// used is written first.
unsigned char* atLeast(std::unique_ptr<unsigned char[]>& buffer, std::size_t& capacity, std::size_t size)
{
    if (capacity < size) {
        buffer.reset();
        buffer = std::make_unique_for_overwrite<unsigned char[]>(size);
        capacity = size;
    }
    return buffer.get();
}

}  // namespace

void PngEncoder::FreeCompressor::operator()(libdeflate_compressor* compressor) const
{
    libdeflate_free_compressor(compressor);
}

PngEncoder::PngEncoder() = default;
PngEncoder::~PngEncoder() = default;

std::span<const unsigned char> PngEncoder::encode(QImage& image)
{
    if (image.isNull()) return {};
    if (!m_compressor) m_compressor.reset(libdeflate_alloc_compressor(kCompressionLevel));
    if (!m_compressor) return {};
    const bool alpha = image.hasAlphaChannel();
    // Premultiplied pixels would give other colours in the file than Qt's writer does.
    image.convertTo(alpha ? QImage::Format_ARGB32 : QImage::Format_RGB32);
    const auto width = static_cast<std::size_t>(image.width());
    const auto height = static_cast<std::size_t>(image.height());
    const std::size_t rowBytes = 1 + width * (alpha ? 4 : 3);
    const std::size_t rowsBytes = rowBytes * height;

    // An opaque row, its filter byte and three bytes a pixel, starts no later than its 32-bit pixels
    // do; a row with alpha is a byte longer than its pixels.
    unsigned char* rows = alpha ? atLeast(m_rows, m_rowsCapacity, rowsBytes) : image.bits();
    if (!rows) return {};  // a shared image that could not be copied
    for (std::size_t y = 0; y < height; ++y) {
        unsigned char* row = rows + y * rowBytes;
        const auto* pixels = reinterpret_cast<const QRgb*>(image.constScanLine(static_cast<int>(y)));
        alpha ? packRow<true>(pixels, width, row + 1) : packRow<false>(pixels, width, row + 1);
        // Last: over the image, a row's filter byte may lie in its own first pixel (the first row's does).
        row[0] = kFilterNone;
    }
    const std::size_t bound = libdeflate_zlib_compress_bound(m_compressor.get(), rowsBytes);
    unsigned char* deflated = atLeast(m_deflated, m_deflatedCapacity, bound);
    const std::size_t deflatedBytes = libdeflate_zlib_compress(m_compressor.get(), rows, rowsBytes, deflated, bound);
    if (deflatedBytes == 0) return {};

    // Compression, filter method and interlacing stay 0: deflate, the five row filters, none.
    std::array<unsigned char, 13> header{};
    putBigEndian(&header[0], static_cast<std::uint32_t>(width));
    putBigEndian(&header[4], static_cast<std::uint32_t>(height));
    header[8] = kBitsPerChannel;
    header[9] = alpha ? kColourRgbAlpha : kColourRgb;
    m_file.assign(kSignature.begin(), kSignature.end());
    appendChunk(m_file, "IHDR", header);
    for (std::size_t offset = 0; offset < deflatedBytes; offset += kMaxIdatBytes)
        appendChunk(m_file, "IDAT", {deflated + offset, std::min(kMaxIdatBytes, deflatedBytes - offset)});
    appendChunk(m_file, "IEND", {});
    return m_file;
}

}  // namespace tarvelo
