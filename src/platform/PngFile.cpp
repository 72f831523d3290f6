#include "platform/PngFile.h"

#include <QIODevice>
#include <QImage>

#include <png.h>
#include <zlib.h>

#include <algorithm>
#include <csetjmp>
#include <cstdint>
#include <memory>
#include <span>
#include <thread>
#include <vector>

namespace tarvelo {
namespace {

constexpr int kDeflateLevel = 1;
// A smaller hash table than zlib's default (8): on chart images it compresses about a fifth faster,
// and no worse, and each band's compressor has less memory to set up.
constexpr int kDeflateMemoryLevel = 6;
constexpr int kMostBands = 8;
constexpr int kFewestRowsPerBand = 64;
// zlib's header for a deflate stream with a 32 KB window at the fastest level.
constexpr unsigned char kZlibHeader[] = {0x78, 0x01};

// The one libpng write structure and its information, destroyed together whatever way the
// writing ends.
class PngWriteStruct {
public:
    PngWriteStruct()
    {
        m_png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
        if (m_png) m_info = png_create_info_struct(m_png);
    }
    ~PngWriteStruct() { png_destroy_write_struct(&m_png, m_info ? &m_info : nullptr); }
    PngWriteStruct(const PngWriteStruct&) = delete;
    PngWriteStruct& operator=(const PngWriteStruct&) = delete;

    bool valid() const { return m_png && m_info; }
    png_structp png() const { return m_png; }
    png_infop info() const { return m_info; }

private:
    png_structp m_png = nullptr;
    png_infop m_info = nullptr;
};

// One band of rows, compressed on its own as a piece of the one deflate stream of the image: every
// band but the last ends on a byte boundary without closing the stream, so the pieces joined in
// order are the stream. Rows are unfiltered, each led by its filter byte 0.
struct Band {
    int firstRow = 0;
    int rows = 0;
    bool last = false;
    bool ok = false;
    uLong adler = 0;
    uLong bytes = 0;                            // of the rows before compression
    std::unique_ptr<unsigned char[]> deflated;  // not zeroed first: deflate writes it
    std::size_t deflatedBytes = 0;
};

// Qt's 32-bit pixels, 0xAARRGGBB, as the bytes of a PNG row: R, G, B and, with alpha, A.
void packRow(const QImage& image, int y, int width, bool alpha, std::vector<unsigned char>& row)
{
    const auto* pixels = reinterpret_cast<const QRgb*>(image.constScanLine(y));
    unsigned char* out = row.data();
    *out++ = 0;  // no filter
    for (const QRgb pixel : std::span(pixels, static_cast<std::size_t>(width))) {
        *out++ = static_cast<unsigned char>(qRed(pixel));
        *out++ = static_cast<unsigned char>(qGreen(pixel));
        *out++ = static_cast<unsigned char>(qBlue(pixel));
        if (alpha) *out++ = static_cast<unsigned char>(qAlpha(pixel));
    }
}

void deflateBand(const QImage& image, bool alpha, Band& band)
{
    z_stream stream{};
    if (deflateInit2(&stream, kDeflateLevel, Z_DEFLATED, -MAX_WBITS, kDeflateMemoryLevel, Z_DEFAULT_STRATEGY) != Z_OK)
        return;
    const int width = image.width();
    const std::size_t rowBytes = 1 + static_cast<std::size_t>(width) * (alpha ? 4 : 3);
    std::vector<unsigned char> row(rowBytes);
    // Room for the whole band, and for the few bytes of the flush that ends it.
    const std::size_t room = deflateBound(&stream, static_cast<uLong>(rowBytes) * static_cast<uLong>(band.rows)) + 16;
    band.deflated = std::make_unique_for_overwrite<unsigned char[]>(room);
    stream.next_out = band.deflated.get();
    stream.avail_out = static_cast<uInt>(room);
    band.adler = adler32(0, nullptr, 0);
    bool ok = true;
    for (int i = 0; i < band.rows && ok; ++i) {
        packRow(image, band.firstRow + i, width, alpha, row);
        band.adler = adler32(band.adler, row.data(), static_cast<uInt>(rowBytes));
        stream.next_in = row.data();
        stream.avail_in = static_cast<uInt>(rowBytes);
        const bool lastRow = i + 1 == band.rows;
        const int flush = !lastRow ? Z_NO_FLUSH : band.last ? Z_FINISH : Z_SYNC_FLUSH;
        const int result = deflate(&stream, flush);
        ok = stream.avail_in == 0 && (result == Z_OK || (flush == Z_FINISH && result == Z_STREAM_END));
    }
    band.bytes = static_cast<uLong>(rowBytes) * static_cast<uLong>(band.rows);
    band.deflatedBytes = room - stream.avail_out;
    band.ok = ok;
    deflateEnd(&stream);
}

// The zlib stream of the image's rows, compressed in bands side by side: the encoding is most of a
// render's time after the drawing. Empty when compression failed.
std::vector<unsigned char> deflateImage(const QImage& image, bool alpha)
{
    const int threads = static_cast<int>(std::max(1u, std::thread::hardware_concurrency()));
    const int count = std::clamp(image.height() / kFewestRowsPerBand, 1, std::min(kMostBands, threads));
    std::vector<Band> bands(static_cast<std::size_t>(count));
    for (int i = 0; i < count; ++i) {
        Band& band = bands[static_cast<std::size_t>(i)];
        band.firstRow = image.height() * i / count;
        band.rows = image.height() * (i + 1) / count - band.firstRow;
        band.last = i + 1 == count;
    }
    {
        std::vector<std::jthread> workers;
        for (std::size_t i = 1; i < bands.size(); ++i)
            workers.emplace_back([&image, alpha, &band = bands[i]] { deflateBand(image, alpha, band); });
        deflateBand(image, alpha, bands.front());
    }
    std::size_t total = std::size(kZlibHeader) + 4;
    for (const Band& band : bands) total += band.deflatedBytes;
    std::vector<unsigned char> stream;
    stream.reserve(total);
    stream.assign(std::begin(kZlibHeader), std::end(kZlibHeader));
    uLong adler = adler32(0, nullptr, 0);
    for (const Band& band : bands) {
        if (!band.ok) return {};
        stream.insert(stream.end(), band.deflated.get(), band.deflated.get() + band.deflatedBytes);
        adler = adler32_combine(adler, band.adler, static_cast<z_off_t>(band.bytes));
    }
    for (const int shift : {24, 16, 8, 0}) stream.push_back(static_cast<unsigned char>(adler >> shift));
    return stream;
}

void writeToDevice(png_structp png, png_bytep data, png_size_t length)
{
    auto* device = static_cast<QIODevice*>(png_get_io_ptr(png));
    if (device->write(reinterpret_cast<const char*>(data), static_cast<qint64>(length)) != static_cast<qint64>(length))
        png_error(png, "write failed");
}

void flushNothing(png_structp) {}

// The libpng calls alone, between setjmp and any longjmp of png_error: no object with a destructor
// lives in this frame, so a jump out of libpng skips none. libpng writes the signature, the header
// and the chunks with their checksums; the image data are the stream compressed above.
bool writeChunks(png_structp png, png_infop info, const QImage& image, bool alpha, const unsigned char* data,
                 std::size_t size)
{
    if (setjmp(png_jmpbuf(png))) return false;
    png_set_IHDR(png, info, static_cast<png_uint_32>(image.width()), static_cast<png_uint_32>(image.height()), 8,
                 alpha ? PNG_COLOR_TYPE_RGB_ALPHA : PNG_COLOR_TYPE_RGB, PNG_INTERLACE_NONE,
                 PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
    png_write_info(png, info);
    png_write_chunk(png, reinterpret_cast<png_const_bytep>("IDAT"), data, size);
    png_write_chunk(png, reinterpret_cast<png_const_bytep>("IEND"), nullptr, 0);
    return true;
}

}  // namespace

bool WritePng(const QImage& image, QIODevice& device)
{
    if (image.isNull()) return false;
    const bool alpha = image.hasAlphaChannel();
    // Premultiplied pixels would give other colours in the file than Qt's writer does.
    const QImage pixels = image.convertToFormat(alpha ? QImage::Format_ARGB32 : QImage::Format_RGB32);
    const std::vector<unsigned char> stream = deflateImage(pixels, alpha);
    if (stream.empty() || stream.size() > PNG_UINT_31_MAX) return false;
    PngWriteStruct writer;
    if (!writer.valid()) return false;
    png_set_write_fn(writer.png(), &device, writeToDevice, flushNothing);
    return writeChunks(writer.png(), writer.info(), pixels, alpha, stream.data(), stream.size());
}

}  // namespace tarvelo
