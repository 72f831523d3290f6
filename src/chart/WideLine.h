#pragma once

#include <QPolygonF>

class QPainter;

namespace tarvelo {

// Draws a polyline with the painter's pen as QPainter::drawPolyline does, pixel for pixel, for a
// pen wider than one pixel drawn without smoothing by Qt's raster engine. Qt strokes such a line
// into one outline whose edges it sorts along each pixel row in a tree; an outline that runs left to
// right, as a chart line does, makes that tree a list, and a dense series of a long file took most of
// a chart image's drawing. Here the same outline is cut into short loops, joined by edges that go
// both ways and so cancel, and handed over in an order that keeps the tree balanced. False, with
// nothing drawn, where the painter draws otherwise (another engine, a transform, smoothing, a thin
// or patterned pen) or the line is too short to gain.
bool DrawWidePolyline(QPainter& painter, const QPolygonF& line);

}  // namespace tarvelo
