#include "chart/PngFile.h"

#include <QIODevice>
#include <QImage>

#include <png.h>
#include <zlib.h>

#include <algorithm>
#include <csetjmp>
#include <cstdint>
#include <memory>
#include <span>
#include <system_error>
#include <thread>
#include <vector>

namespace tarvelo {
namespace {

constexpr int kDeflateLevel = 1;
// A smaller hash table than zlib's default (8): on chart images it compresses about a fifth faster,
// and no worse, and each band's compressor has less memory to set up.
constexpr int kDeflateMemoryLevel = 6;
// A dozen bands, each on a thread of its own, encoded a chart image quicker than eight.
constexpr int kMostBands = 12;
constexpr int kFewestRowsPerBand = 48;
// zlib's header for a deflate stream with a 32 KB window at the fastest level.
constexpr unsigned char kZlibHeader[] = {0x78, 0x01};

// libpng's own handler prints "libpng error: ..." before it jumps back; a failed write is told once,
// by the caller, in the program's own words.
[[noreturn]] void failQuietly(png_structp png, png_const_charp)
{
    png_longjmp(png, 1);
}

void warnNothing(png_structp, png_const_charp) {}

// The one libpng write structure and its information, destroyed together whatever way the
// writing ends.
class PngWriteStruct {
public:
    PngWriteStruct()
    {
        m_png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, failQuietly, warnNothing);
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

}  // namespace

// One band of rows, compressed on its own as a piece of the one deflate stream of the image: every
// band but the last ends on a byte boundary without closing the stream, so the pieces joined in
// order are the stream. Rows are unfiltered, each led by its filter byte 0.
struct PngBand {
    int firstRow = 0;
    int rows = 0;
    bool last = false;
    bool ok = false;
    uLong adler = 0;
    uLong bytes = 0;                            // of the rows before compression
    std::unique_ptr<unsigned char[]> deflated;  // not zeroed first: deflate writes it
    std::size_t deflatedBytes = 0;
};

// A band's compressor, ended however its band ends.
class BandStream {
public:
    BandStream()
    {
        m_ready = deflateInit2(&m_stream, kDeflateLevel, Z_DEFLATED, -MAX_WBITS, kDeflateMemoryLevel,
                               Z_DEFAULT_STRATEGY) == Z_OK;
    }
    ~BandStream()
    {
        if (m_ready) deflateEnd(&m_stream);
    }
    BandStream(const BandStream&) = delete;
    BandStream& operator=(const BandStream&) = delete;

    bool ready() const { return m_ready; }
    z_stream& stream() { return m_stream; }

private:
    z_stream m_stream{};
    bool m_ready = false;
};

namespace {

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

// A compressor may take one band after another: each starts from a reset stream, as a new one would.
void deflateBand(BandStream& compressor, const QImage& image, bool alpha, PngBand& band)
{
    if (!compressor.ready()) return;
    z_stream& stream = compressor.stream();
    if (deflateReset(&stream) != Z_OK) return;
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
}

// The bands' pieces joined into the zlib stream of the image's rows; empty when a band failed.
std::vector<unsigned char> joinBands(const std::vector<PngBand>& bands)
{
    std::size_t total = std::size(kZlibHeader) + 4;
    for (const PngBand& band : bands) total += band.deflatedBytes;
    std::vector<unsigned char> stream;
    stream.reserve(total);
    stream.assign(std::begin(kZlibHeader), std::end(kZlibHeader));
    uLong adler = adler32(0, nullptr, 0);
    for (const PngBand& band : bands) {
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

int BandCount(int height)
{
    const int threads = static_cast<int>(std::max(1u, std::thread::hardware_concurrency()));
    return std::clamp(height / kFewestRowsPerBand, 1, std::min(kMostBands, threads));
}

}  // namespace

PngEncoder::PngEncoder(int height) : PngEncoder(height, BandCount(height) - 1) {}

PngEncoder::PngEncoder(int height, int helperThreads)
    : m_height(height),
      m_bands(static_cast<std::size_t>(BandCount(height))),
      m_compressed(static_cast<std::ptrdiff_t>(m_bands.size()))
{
    const int count = static_cast<int>(m_bands.size());
    for (int i = 0; i < count; ++i) {
        PngBand& band = m_bands[static_cast<std::size_t>(i)];
        band.firstRow = height * i / count;
        band.rows = height * (i + 1) / count - band.firstRow;
        band.last = i + 1 == count;
    }
    // A thread for every band but one, each setting up its compressor at once and then waiting for
    // the pixels. Then every thread, the writing one too, takes the next band left until none is: a
    // thread that wakes late, or never started, leaves its share to the others.
    std::shared_future<Pixels> pixels = m_pixels.get_future().share();
    const int helpers = std::clamp(helperThreads, 0, count - 1);
    try {
        for (int i = 0; i < helpers; ++i)
            m_workers.emplace_back([this, pixels] {
                BandStream compressor;
                const Pixels given = pixels.get();
                if (given.image) compressBands(compressor, given);
            });
    } catch (const std::system_error&) {
        // The threads started take the bands, with the writing one.
    }
}

PngEncoder::~PngEncoder()
{
    if (!m_written) m_pixels.set_value({});
}

void PngEncoder::compressBands(BandStream& compressor, const Pixels& pixels)
{
    for (std::size_t i = m_nextBand++; i < m_bands.size(); i = m_nextBand++) {
        deflateBand(compressor, *pixels.image, pixels.alpha, m_bands[i]);
        m_compressed.count_down();
    }
}

bool PngEncoder::write(const QImage& image, QIODevice& device)
{
    if (m_written || image.isNull() || image.height() != m_height) return false;
    m_written = true;
    const bool alpha = image.hasAlphaChannel();
    // Premultiplied pixels would give other colours in the file than Qt's writer does.
    const QImage pixels = image.convertToFormat(alpha ? QImage::Format_ARGB32 : QImage::Format_RGB32);
    const Pixels given{&pixels, alpha};
    m_pixels.set_value(given);
    BandStream compressor;
    compressBands(compressor, given);
    // The threads are not joined here: ending a thread costs time of its own, which a render
    // process that exits once the file is written need not wait for.
    m_compressed.wait();
    const std::vector<unsigned char> stream = joinBands(m_bands);
    if (stream.empty() || stream.size() > PNG_UINT_31_MAX) return false;
    PngWriteStruct writer;
    if (!writer.valid()) return false;
    png_set_write_fn(writer.png(), &device, writeToDevice, flushNothing);
    return writeChunks(writer.png(), writer.info(), pixels, alpha, stream.data(), stream.size());
}

bool WritePng(const QImage& image, QIODevice& device)
{
    return !image.isNull() && PngEncoder(image.height()).write(image, device);
}

}  // namespace tarvelo
