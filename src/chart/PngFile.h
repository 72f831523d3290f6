#pragma once

#include <atomic>
#include <future>
#include <latch>
#include <thread>
#include <vector>

class QImage;
class QIODevice;

namespace tarvelo {

// Writes the image to the device as a PNG file tuned for charts: lines on flat colour compress
// well without any row filter, and the lightest deflate level, spread over a few threads, keeps the
// encoding quick. The pixels are those Qt's own PNG writer would write, opaque images as RGB and
// others with their alpha. False when the image is empty, libpng fails or any write to the device
// fails.
bool WritePng(const QImage& image, QIODevice& device);

// A band of rows and its compressed piece, and a compressor, known to the encoder only.
struct PngBand;
class BandStream;

// WritePng with its threads started ahead: each sets up a compressor and waits for the pixels, so
// that a render that starts the encoder before it draws begins encoding the moment its image is
// drawn. Every thread, the writing one too, then takes the next band of rows left. Writes one image,
// of the height given.
class PngEncoder {
public:
    explicit PngEncoder(int height);
    // With at most this many threads beside the writing one; with none, the writing thread
    // compresses every band itself.
    PngEncoder(int height, int helperThreads);
    ~PngEncoder();
    PngEncoder(const PngEncoder&) = delete;
    PngEncoder& operator=(const PngEncoder&) = delete;

    // As WritePng; false too for a second image or one of another height.
    bool write(const QImage& image, QIODevice& device);

private:
    // The image the workers wait for, or none when the encoder ends unused.
    struct Pixels {
        const QImage* image = nullptr;
        bool alpha = false;
    };

    // Compresses the next band left, and the next, until none is.
    void compressBands(BandStream& compressor, const Pixels& pixels);

    int m_height;
    bool m_written = false;
    std::vector<PngBand> m_bands;
    std::atomic<std::size_t> m_nextBand{0};
    std::promise<Pixels> m_pixels;
    std::latch m_compressed;              // counted down as each band is compressed
    std::vector<std::jthread> m_workers;  // last, so they are joined before the rest goes
};

}  // namespace tarvelo
