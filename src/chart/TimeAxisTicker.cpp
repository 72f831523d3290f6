#include "chart/TimeAxisTicker.h"

#include "platform/LocaleSource.h"

#include <algorithm>

namespace tarvelo {
namespace {

constexpr double kSecondsPerDay = 86400;
// Readable steps, in seconds.
const QVector<double> kSteps{1,    2,    5,    10,    15,    30,    60,    120,    300,    600,    900,
                             1800, 3600, 7200, 10800, 21600, 43200, 86400, 172800, 432000, 864000, 2592000};

}  // namespace

void TimeAxisTicker::setPicture(const QString& picture)
{
    m_picture = picture;
    // Windows writes minutes as "n" and 24-hour hours as "h"; Qt writes "m" and "H".
    m_qtFormat = QString(picture).replace(u'h', u'H').replace(u'n', u'm');
}

QString TimeAxisTicker::label(double dayNumber) const
{
    return FromDayNumber(dayNumber).toString(m_qtFormat);
}

void TimeAxisTicker::setLabelSpace(int axisPixels, int labelPixels)
{
    m_axisPixels = axisPixels;
    m_labelPixels = labelPixels;
}

QString TimeAxisTicker::widestLabel() const
{
    // Every field of a time picture is digits; 8 is the widest digit of the usual faces.
    QString widest = m_qtFormat;
    for (QChar& c : widest)
        if (c.isLetter()) c = u'8';
    return widest;
}

double TimeAxisTicker::getTickStep(const QCPRange& range)
{
    const double seconds = range.size() * kSecondsPerDay;
    double step = pickClosest(seconds / (mTickCount + 1e-10), kSteps);
    if (m_axisPixels > 0 && m_labelPixels > 0) {
        // The smallest readable step whose labels fit side by side.
        const double fitting = seconds * m_labelPixels / m_axisPixels;
        const auto roomy = std::lower_bound(kSteps.cbegin(), kSteps.cend(), fitting);
        if (roomy == kSteps.cend())
            step = std::max(step, fitting);
        else
            step = std::max(step, *roomy);
    }
    return std::max(step / kSecondsPerDay, m_minimumStep);
}

int TimeAxisTicker::getSubTickCount(double tickStep)
{
    return 3;
}

QString TimeAxisTicker::getTickLabel(double tick, const QLocale&, QChar, int)
{
    return label(tick);
}

}  // namespace tarvelo
