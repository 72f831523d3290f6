#include "chart/PngFile.h"

#include <QIODevice>
#include <QImage>

#include <png.h>

#include <csetjmp>
#include <span>
#include <vector>

namespace tarvelo {
namespace {

// Against Qt's writer (filtered rows at zlib's default level) a chart image is encoded in a fifth of
// the time, for a file a few per cent larger.
constexpr int kDeflateLevel = 1;
// A smaller hash table than zlib's default (8): on chart images it compresses about a fifth faster,
// and no worse.
constexpr int kDeflateMemoryLevel = 6;

// libpng's own handler prints "libpng error: ..." before it jumps back; a failed write is told once,
// by the caller, in the program's own words.
[[noreturn]] void failQuietly(png_structp png, png_const_charp)
{
    png_longjmp(png, 1);
}

void warnNothing(png_structp, png_const_charp) {}

void writeToDevice(png_structp png, png_bytep data, png_size_t length)
{
    auto* device = static_cast<QIODevice*>(png_get_io_ptr(png));
    if (device->write(reinterpret_cast<const char*>(data), static_cast<qint64>(length)) != static_cast<qint64>(length))
        png_error(png, "write failed");
}

void flushNothing(png_structp) {}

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

// Qt's 32-bit pixels, 0xAARRGGBB, as the bytes of a PNG row: R, G, B and, with alpha, A.
void packRow(const QImage& image, int y, bool alpha, std::vector<png_byte>& row)
{
    const auto* pixels = reinterpret_cast<const QRgb*>(image.constScanLine(y));
    png_byte* out = row.data();
    for (const QRgb pixel : std::span(pixels, static_cast<std::size_t>(image.width()))) {
        *out++ = static_cast<png_byte>(qRed(pixel));
        *out++ = static_cast<png_byte>(qGreen(pixel));
        *out++ = static_cast<png_byte>(qBlue(pixel));
        if (alpha) *out++ = static_cast<png_byte>(qAlpha(pixel));
    }
}

// The libpng calls alone, between setjmp and any longjmp of png_error: the row buffer is the
// caller's, so a jump out of libpng skips no destructor in this frame.
bool writeImage(png_structp png, png_infop info, const QImage& image, bool alpha, std::vector<png_byte>& row)
{
    if (setjmp(png_jmpbuf(png))) return false;
    png_set_IHDR(png, info, static_cast<png_uint_32>(image.width()), static_cast<png_uint_32>(image.height()), 8,
                 alpha ? PNG_COLOR_TYPE_RGB_ALPHA : PNG_COLOR_TYPE_RGB, PNG_INTERLACE_NONE,
                 PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
    png_set_filter(png, PNG_FILTER_TYPE_BASE, PNG_FILTER_NONE);
    png_set_compression_level(png, kDeflateLevel);
    png_set_compression_mem_level(png, kDeflateMemoryLevel);
    png_write_info(png, info);
    for (int y = 0; y < image.height(); ++y) {
        packRow(image, y, alpha, row);
        png_write_row(png, row.data());
    }
    png_write_end(png, nullptr);
    return true;
}

}  // namespace

bool WritePng(const QImage& image, QIODevice& device)
{
    if (image.isNull()) return false;
    const bool alpha = image.hasAlphaChannel();
    // Premultiplied pixels would give other colours in the file than Qt's writer does.
    const QImage pixels = image.convertToFormat(alpha ? QImage::Format_ARGB32 : QImage::Format_RGB32);
    std::vector<png_byte> row(static_cast<std::size_t>(pixels.width()) * (alpha ? 4 : 3));
    PngWriteStruct writer;
    if (!writer.valid()) return false;
    png_set_write_fn(writer.png(), &device, writeToDevice, flushNothing);
    return writeImage(writer.png(), writer.info(), pixels, alpha, row);
}

}  // namespace tarvelo
