#pragma once

#include <cstddef>
#include <memory>
#include <span>
#include <vector>

class QImage;
struct libdeflate_compressor;

namespace tarvelo {

// Encodes images as PNG files tuned for charts: lines on flat colour compress well without any row
// filter, and the lightest compression keeps the encoding quick. The pixels are those Qt's own PNG
// writer would write, opaque images as RGB and others with their alpha. The compressor and its memory
// are kept from one image to the next, so a batch of charts allocates them once.
class PngEncoder {
public:
    PngEncoder();
    ~PngEncoder();
    PngEncoder(const PngEncoder&) = delete;
    PngEncoder& operator=(const PngEncoder&) = delete;

    // The whole file, valid until the next call; empty when the image is empty or libdeflate fails.
    // The image is spoiled: an opaque image's own memory holds the file's rows while they are
    // compressed, so that a chart takes no second image's worth of memory. Draw it anew before using
    // it again.
    std::span<const unsigned char> encode(QImage& image);

private:
    struct FreeCompressor {
        void operator()(libdeflate_compressor* compressor) const;
    };
    std::unique_ptr<libdeflate_compressor, FreeCompressor> m_compressor;
    // The rows of an image with alpha, a byte longer than its pixels, and the compressed rows.
    std::unique_ptr<unsigned char[]> m_rows;
    std::size_t m_rowsCapacity = 0;
    std::unique_ptr<unsigned char[]> m_deflated;
    std::size_t m_deflatedCapacity = 0;
    std::vector<unsigned char> m_file;
};

}  // namespace tarvelo
