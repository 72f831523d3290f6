#pragma once

#include <QRandomGenerator>
#include <QString>

#include <optional>
#include <vector>

namespace tarvelo::sim {

// Where the simulated mass concentrations (mg/m3) come from, one value per sample:
//   wave               a slow swing around 0.05 with some noise (the default; looks alive)
//   constant:V         V every time
//   random:MIN:MAX     uniform between MIN and MAX
//   ramp:FROM:TO:N     FROM to TO in N samples, then again from FROM
//   script:FILE        the numbers of FILE (one a line, "#" comments), over and over
class ConcentrationProfile {
public:
    static std::optional<ConcentrationProfile> parse(const QString& text, quint32 seed, QString* error);

    double next();

private:
    enum class Kind { Wave, Constant, Random, Ramp, Script };
    Kind m_kind = Kind::Wave;
    double m_a = 0;
    double m_b = 0;
    int m_steps = 1;
    std::vector<double> m_values;
    qint64 m_index = 0;
    QRandomGenerator m_random;
};

}  // namespace tarvelo::sim
