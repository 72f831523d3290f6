#pragma once

#include <qcustomplot.h>

#include <QString>

namespace tarvelo {

// Ticks for an axis of day numbers: steps of whole seconds, minutes, hours or days, labelled
// with a time picture, and never closer than a given smallest step.
class TimeAxisTicker final : public QCPAxisTicker {
public:
    // picture: "hh" hours (24-hour), "nn" minutes, "ss" seconds, as Windows writes time formats.
    void setPicture(const QString& picture);
    QString picture() const { return m_picture; }
    void setMinimumStep(double days) { m_minimumStep = days; }
    double minimumStep() const { return m_minimumStep; }
    QString label(double dayNumber) const;
    // The axis is axisPixels wide and a label with its gap takes labelPixels: steps are chosen so
    // that labels never run into one another.
    void setLabelSpace(int axisPixels, int labelPixels);
    // The widest text a label of the picture can have.
    QString widestLabel() const;

protected:
    double getTickStep(const QCPRange& range) override;
    int getSubTickCount(double tickStep) override;
    QString getTickLabel(double tick, const QLocale& locale, QChar formatChar, int precision) override;

private:
    QString m_picture = QStringLiteral("hh:nn:ss");
    QString m_qtFormat = QStringLiteral("HH:mm:ss");
    double m_minimumStep = 0;
    int m_axisPixels = 0;
    int m_labelPixels = 0;
};

}  // namespace tarvelo
