/*
 * Turns a short text such as "ramp:0:1:5" into a generator that yields one number per call.
 * parse() splits the text at its colons, checks the arguments for the kind named first and fills
 * in only the fields that kind needs. next() then moves a sample index on by one and computes the
 * value from the index, from the seeded random generator or from both. The random generator draws
 * on nothing but the seed, so equal text, seed and script contents give equal sequences.
 */
#include "ConcentrationProfile.h"

#include <QFile>
#include <QStringList>

#include <algorithm>
#include <cmath>
#include <numbers>

namespace tarvelo::sim {

namespace {

std::optional<double> Number(const QString& text)
{
    bool ok = false;
    const double value = text.toDouble(&ok);
    return ok && std::isfinite(value) ? std::optional<double>(value) : std::nullopt;
}

}  // namespace

std::optional<ConcentrationProfile> ConcentrationProfile::parse(const QString& text, quint32 seed, QString* error)
{
    ConcentrationProfile profile;
    profile.m_random.seed(seed);
    const QString kind = text.section(QLatin1Char(':'), 0, 0);
    // Empty parts are dropped, so "wave:" counts as having no arguments and "constant::5" reads
    // like "constant:5".
    const QStringList args = text.section(QLatin1Char(':'), 1).split(QLatin1Char(':'), Qt::SkipEmptyParts);
    // Succeeds only with exactly count arguments that are all finite numbers. Otherwise the branch
    // that asked falls through to the "unknown profile" error at the end.
    const auto numbers = [&](qsizetype count) -> std::optional<std::vector<double>> {
        if (args.size() != count) return std::nullopt;
        std::vector<double> values;
        for (const QString& arg : args) {
            const std::optional<double> value = Number(arg);
            if (!value) return std::nullopt;
            values.push_back(*value);
        }
        return values;
    };

    if (kind == QLatin1String("wave") && args.isEmpty()) {
        profile.m_kind = Kind::Wave;
        return profile;
    }
    if (kind == QLatin1String("constant")) {
        if (const auto v = numbers(1)) {
            profile.m_kind = Kind::Constant;
            profile.m_a = (*v)[0];
            return profile;
        }
    } else if (kind == QLatin1String("random")) {
        // Equal bounds are allowed and give the same value every time.
        if (const auto v = numbers(2); v && (*v)[0] <= (*v)[1]) {
            profile.m_kind = Kind::Random;
            profile.m_a = (*v)[0];
            profile.m_b = (*v)[1];
            return profile;
        }
    } else if (kind == QLatin1String("ramp")) {
        // N of at least 1 keeps the modulo in next() from dividing by zero. A fraction is cut off,
        // so 2.7 becomes 2 steps.
        if (const auto v = numbers(3); v && (*v)[2] >= 1) {
            profile.m_kind = Kind::Ramp;
            profile.m_a = (*v)[0];
            profile.m_b = (*v)[1];
            profile.m_steps = static_cast<int>((*v)[2]);
            return profile;
        }
    } else if (kind == QLatin1String("script")) {
        // The path is everything after the first colon, taken from text rather than args, so a
        // path with colons in it stays whole.
        QFile file(text.section(QLatin1Char(':'), 1));
        if (!file.open(QIODevice::ReadOnly | QIODevice::Text)) {
            *error = QStringLiteral("cannot read profile script %1").arg(file.fileName());
            return std::nullopt;
        }
        while (!file.atEnd()) {
            // The comment is cut before trimming: "0.05 # note" leaves "0.05", and a line with
            // only a comment becomes empty and is skipped.
            const QString line = QString::fromLatin1(file.readLine()).section(QLatin1Char('#'), 0, 0).trimmed();
            if (line.isEmpty()) continue;
            const std::optional<double> value = Number(line);
            if (!value) {
                *error = QStringLiteral("not a number in %1: %2").arg(file.fileName(), line);
                return std::nullopt;
            }
            profile.m_values.push_back(*value);
        }
        // next() takes the index modulo the number of values, so an empty script has to fail here.
        if (profile.m_values.empty()) {
            *error = QStringLiteral("no values in %1").arg(file.fileName());
            return std::nullopt;
        }
        profile.m_kind = Kind::Script;
        return profile;
    }
    *error = QStringLiteral("unknown profile \"%1\"").arg(text);
    return std::nullopt;
}

double ConcentrationProfile::next()
{
    const qint64 i = m_index++;
    switch (m_kind) {
        case Kind::Constant:
            return m_a;
        case Kind::Random:
            return m_a + (m_b - m_a) * m_random.generateDouble();
        case Kind::Ramp:
            // Dividing by one less than the step count makes the last step land on TO: 0:1:5 gives
            // 0, 0.25, 0.5, 0.75, 1 and then 0 again. With a single step that divisor would be
            // zero, so FROM is returned.
            return m_steps == 1 ? m_a : m_a + (m_b - m_a) * static_cast<double>(i % m_steps) / (m_steps - 1);
        case Kind::Script:
            return m_values[static_cast<size_t>(i % static_cast<qint64>(m_values.size()))];
        case Kind::Wave:
            break;
    }
    // A slow swing of a minute's period with a little noise, and now and then a short peak.
    const double swing = 0.05 + 0.03 * std::sin(2 * std::numbers::pi * static_cast<double>(i) / 60.0);
    // The swing runs from 0.02 to 0.08 and the noise stays within 0.01 of zero; a peak, on average
    // one sample in 40, adds less than 0.2.
    const double noise = 0.02 * (m_random.generateDouble() - 0.5);
    const double peak = m_random.bounded(40) == 0 ? 0.2 * m_random.generateDouble() : 0.0;
    return std::max(0.0, swing + noise + peak);
}

}  // namespace tarvelo::sim
