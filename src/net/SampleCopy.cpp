/*
 * Copies a measured sample into the message that is published, converting the two fields the
 * sample holds as text. The K-factor becomes a number and the instrument's time is kept only in
 * its expected form, so no other text of the record is passed on.
 */
#include "net/SampleCopy.h"

#include "measure/Sample.h"

#include <QRegularExpression>

namespace tarvelo {
namespace {

// Text that is not a number gives 0, so a K-factor of 0 can mean an unreadable one.
double NumberOf(const QString& text)
{
    bool ok = false;
    const double value = text.trimmed().toDouble(&ok);
    return ok ? value : 0;
}

QString InstrumentTimeOfDay(const QString& text)
{
    // Anchored at both ends, so the whole trimmed text must fit: "7:05:09" passes, "07:05" gives
    // an empty string.
    static const QRegularExpression kTimeOfDay(QStringLiteral("^\\d{1,2}:\\d{2}:\\d{2}$"));
    const QString trimmed = text.trimmed();
    return kTimeOfDay.match(trimmed).hasMatch() ? trimmed : QString();
}

}  // namespace

SampleMessage SampleCopy(const Sample& sample, const QDateTime& measurementStart)
{
    SampleMessage message;
    message.measurementStart = measurementStart;
    message.number = sample.number;
    message.time = sample.received;
    message.instrumentTime = InstrumentTimeOfDay(sample.timeText);
    message.cpm = sample.relativeC;
    message.mass = sample.massC;
    message.twa = sample.massTWA;
    message.stel = sample.massSTEL;
    message.cpmIntegrated = sample.relativeIntegrated;
    message.massIntegrated = sample.massIntegrated;
    message.kFactor = NumberOf(sample.kFactorText);
    // Filled by position: the three images must stay in the order twa, stel, ceiling of
    // AlarmFlags.
    message.alarms = {sample.alarms.Image1, sample.alarms.Image2, sample.alarms.Image3};
    return message;
}

}  // namespace tarvelo
