/*
 * Picks tick steps and labels for an axis counted in days. setPicture() stores the format that
 * label(), and through it getTickLabel(), prints with.
 */
#include "platform/TimeAxisTicker.h"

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

// The readable steps are seconds, so the range goes to seconds and back. One hour over a tick
// count of 5 wants 720, and 600 is the closest step. The tiny addend keeps a count of zero from
// dividing by zero.
double TimeAxisTicker::getTickStep(const QCPRange& range)
{
    const double wanted = range.size() * kSecondsPerDay / (mTickCount + 1e-10);
    const double step = pickClosest(wanted, kSteps) / kSecondsPerDay;
    return std::max(step, m_minimumStep);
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
