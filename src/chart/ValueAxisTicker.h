#pragma once

#include <qcustomplot.h>

namespace tarvelo {

// The ticks of a value axis with a smallest step between two labels.
class ValueAxisTicker final : public QCPAxisTicker {
public:
    void setMinimumStep(double step) { m_minimumStep = step; }
    double minimumStep() const { return m_minimumStep; }

protected:
    double getTickStep(const QCPRange& range) override;

private:
    double m_minimumStep = 0;
};

}  // namespace tarvelo
