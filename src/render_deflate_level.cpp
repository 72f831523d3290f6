// zlib's deflateInit() as the tarvelo command has it: streams asked for at zlib's default level (6)
// are compressed at level 2.
//
// Qt's PDF writer compresses the page's drawing and the embedded font at zlib's default level, and
// offers no setting for it. For a chart of 1,000 samples that took 2 ms of a 25 ms render; at level 2
// the render takes 1.6 ms less, for a file of 40 KB instead of 32 KB (levels 1 and 2 took as long, level
// 3 0.45 ms longer). A definition in the executable comes before zlib's for every library of the
// process, since the dynamic loader looks a name up in the executable first. Streams asked for at a
// level of their own keep it: the PNG encoder sets its own through deflateInit2(). The program with the
// windows, whose exports are written one at a time, keeps zlib's default.
#include <zlib.h>

#if defined(__ELF__)

namespace {

constexpr int kRenderDefaultLevel = 2;
constexpr int kZlibDefaultMemoryLevel = 8;

}  // namespace

extern "C" __attribute__((visibility("default"))) int deflateInit_(z_streamp stream, int level, const char* version,
                                                                   int streamSize)
{
    // zlib's own deflateInit_() is this call with the library's defaults.
    return deflateInit2_(stream, level == Z_DEFAULT_COMPRESSION ? kRenderDefaultLevel : level, Z_DEFLATED, MAX_WBITS,
                         kZlibDefaultMemoryLevel, Z_DEFAULT_STRATEGY, version, streamSize);
}

#endif
