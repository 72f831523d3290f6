#include "platform/PngFile.h"

#include <QIODevice>
#include <QImage>

#include <png.h>

#include <csetjmp>

namespace tarvelo {
namespace {

constexpr int kDeflateLevel = 1;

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

void writeToDevice(png_structp png, png_bytep data, png_size_t length)
{
    auto* device = static_cast<QIODevice*>(png_get_io_ptr(png));
    if (device->write(reinterpret_cast<const char*>(data), static_cast<qint64>(length)) != static_cast<qint64>(length))
        png_error(png, "write failed");
}

void flushNothing(png_structp) {}

// The libpng calls alone, between setjmp and any longjmp of png_error: no object with a destructor
// lives in this frame, so a jump out of libpng skips none. The rows are Qt's 32-bit pixels in the
// machine's byte order, which libpng turns into RGB or RGBA itself.
bool encode(png_structp png, png_infop info, const QImage& image, bool alpha)
{
    if (setjmp(png_jmpbuf(png))) return false;
    png_set_IHDR(png, info, static_cast<png_uint_32>(image.width()), static_cast<png_uint_32>(image.height()), 8,
                 alpha ? PNG_COLOR_TYPE_RGB_ALPHA : PNG_COLOR_TYPE_RGB, PNG_INTERLACE_NONE,
                 PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
    png_set_filter(png, PNG_FILTER_TYPE_BASE, PNG_FILTER_NONE);
    png_set_compression_level(png, kDeflateLevel);
    png_write_info(png, info);
    if constexpr (Q_BYTE_ORDER == Q_LITTLE_ENDIAN) {
        png_set_bgr(png);  // 0xAARRGGBB in memory is B, G, R, A
        if (!alpha) png_set_filler(png, 0, PNG_FILLER_AFTER);
    } else if (!alpha) {
        png_set_filler(png, 0, PNG_FILLER_BEFORE);
    } else {
        png_set_swap_alpha(png);
    }
    for (int y = 0; y < image.height(); ++y) png_write_row(png, image.constScanLine(y));
    png_write_end(png, info);
    return true;
}

}  // namespace

bool WritePng(const QImage& image, QIODevice& device)
{
    if (image.isNull()) return false;
    const bool alpha = image.hasAlphaChannel();
    // Premultiplied pixels would give other colours in the file than Qt's writer does.
    const QImage pixels = image.convertToFormat(alpha ? QImage::Format_ARGB32 : QImage::Format_RGB32);
    PngWriteStruct writer;
    if (!writer.valid()) return false;
    png_set_write_fn(writer.png(), &device, writeToDevice, flushNothing);
    return encode(writer.png(), writer.info(), pixels, alpha);
}

}  // namespace tarvelo
