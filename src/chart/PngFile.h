#pragma once

class QImage;
class QIODevice;

namespace tarvelo {

// Writes the image to the device as a PNG file tuned for charts: lines on flat colour compress
// well without any row filter, and zlib's lightest level keeps the encoding quick. The pixels are
// those Qt's own PNG writer would write, opaque images as RGB and others with their alpha. False when
// the image is empty, libpng fails or any write to the device fails.
bool WritePng(const QImage& image, QIODevice& device);

}  // namespace tarvelo
