#include "chart/WideLine.h"

#include <QPaintEngine>
#include <QPainter>
#include <QPainterPath>
#include <QPainterPathStroker>

#include <algorithm>
#include <bit>
#include <vector>

namespace tarvelo {
namespace {

// Below this many points the cutting costs more than the sorting it saves.
constexpr qsizetype kFewestPoints = 1500;
// Edges of each side of the outline per loop.
constexpr int kEdgesPerLoop = 32;

struct Loop {
    int subpathStart = 0;
    int subpathSize = 0;  // vertices of the subpath, without a closing repeat of the first
    int from = 0;         // the loop runs from vertex `from` to `to`, then from `backFrom` to `backTo`
    int to = 0;
    int backFrom = 0;
    int backTo = 0;
};

QPointF Vertex(const QPainterPath& path, const Loop& loop, int index)
{
    const QPainterPath::Element& element = path.elementAt(loop.subpathStart + index % loop.subpathSize);
    return {element.x, element.y};
}

// Each closed subpath of the outline, cut at pairs of vertices facing each other, one on the way out
// and one on the way back: loop k runs out from cut k to cut k+1, across, back from cut k+1 to cut
// k, and closes across. The crossing edges of neighbouring loops are the same edge both ways; their
// windings cancel on every row, so the loops fill exactly the pixels the outline fills. Empty for an
// outline with curves (round caps or joins), which are not cut.
std::vector<Loop> CutIntoLoops(const QPainterPath& outline)
{
    std::vector<Loop> loops;
    const int count = outline.elementCount();
    for (int i = 0; i < count; ++i)
        if (outline.elementAt(i).isCurveTo()) return {};
    for (int start = 0; start < count;) {
        int end = start + 1;
        while (end < count && !outline.elementAt(end).isMoveTo()) ++end;
        int size = end - start;
        const QPainterPath::Element& first = outline.elementAt(start);
        const QPainterPath::Element& last = outline.elementAt(end - 1);
        if (size > 1 && first.x == last.x && first.y == last.y) --size;
        if (size < 2 * kEdgesPerLoop) {
            loops.push_back(Loop{start, size, 0, size - 1, 0, -1});  // too short to cut: kept whole
        } else {
            const int half = size / 2;
            for (int from = 0; from < half; from += kEdgesPerLoop) {
                const int to = std::min(from + kEdgesPerLoop, half);
                loops.push_back(Loop{start, size, from, to, size - to, size - from});
            }
        }
        start = end;
    }
    return loops;
}

// Loop indices in bit-reversed order: neighbours along the line come far apart, so the edges a row
// meets arrive spread over its width.
std::vector<std::size_t> SpreadOrder(std::size_t count)
{
    std::vector<std::size_t> order;
    order.reserve(count);
    const int bits = std::bit_width(count > 1 ? count - 1 : 1);
    for (std::size_t k = 0; k < (std::size_t{1} << bits); ++k) {
        std::size_t reversed = 0;
        for (int bit = 0; bit < bits; ++bit)
            if (k & (std::size_t{1} << bit)) reversed |= std::size_t{1} << (bits - 1 - bit);
        if (reversed < count) order.push_back(reversed);
    }
    return order;
}

}  // namespace

bool DrawWidePolyline(QPainter& painter, const QPolygonF& line)
{
    const QPen pen = painter.pen();
    if (line.size() < kFewestPoints || !painter.paintEngine() ||
        painter.paintEngine()->type() != QPaintEngine::Raster || pen.isCosmetic() || pen.widthF() <= 1 ||
        pen.style() != Qt::SolidLine || painter.testRenderHint(QPainter::Antialiasing) ||
        !painter.transform().isIdentity())
        return false;
    // The outline Qt's own stroke fills: the same stroker with the pen's width, caps and joins.
    QPainterPath path;
    path.reserve(static_cast<int>(line.size()));
    path.addPolygon(line);
    const QPainterPath outline = QPainterPathStroker(pen).createStroke(path);
    const std::vector<Loop> loops = CutIntoLoops(outline);
    if (loops.empty()) return false;
    // One polygon holds every loop: each loop closes on its first vertex, and the polygon goes from
    // the first loop's start to each next loop and back after it, so every step between loops is
    // taken both ways and cancels. A polygon is filled as the path of the loops would be, and built
    // without a path's bookkeeping for each vertex.
    QPolygonF cut;
    cut.reserve(outline.elementCount() + 4 * static_cast<qsizetype>(loops.size()));
    QPointF home;
    for (const std::size_t k : SpreadOrder(loops.size())) {
        const Loop& loop = loops[k];
        const QPointF start = Vertex(outline, loop, loop.from);
        if (cut.isEmpty()) home = start;
        cut << start;
        for (int i = loop.from + 1; i <= loop.to; ++i) cut << Vertex(outline, loop, i);
        for (int i = loop.backFrom; i <= loop.backTo; ++i) cut << Vertex(outline, loop, i);
        cut << start << home;
    }
    painter.save();
    painter.setPen(Qt::NoPen);
    painter.setBrush(pen.brush());
    painter.drawPolygon(cut, Qt::WindingFill);
    painter.restore();
    return true;
}

}  // namespace tarvelo
