#pragma once

#include <qcustomplot.h>

#include <functional>

namespace tarvelo {

// A layer item that hands the painter to a hook each time the chart is drawn, clipped to the
// plotting area, so what the hook draws sits over the series on screen, on paper and in images.
class ChartOverlay final : public QCPLayerable {
public:
    using Hook = std::function<void(QCPPainter& painter)>;

    ChartOverlay(QCustomPlot* plot, QCPAxisRect* area);
    void setHook(Hook hook) { m_hook = std::move(hook); }

protected:
    void applyDefaultAntialiasingHint(QCPPainter* painter) const override;
    void draw(QCPPainter* painter) override;
    QRect clipRect() const override;

private:
    QCPAxisRect* m_area;
    Hook m_hook;
};

}  // namespace tarvelo
