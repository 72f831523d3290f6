#pragma once

#include <QRandomGenerator>

namespace tarvelo {

// Where the debug mode's simulated samples get their chance from; a test hands in a fixed sequence.
class RandomSource {
public:
    virtual ~RandomSource() = default;
    // A uniform number in [0, 1).
    virtual double next() = 0;
};

class SystemRandomSource final : public RandomSource {
public:
    double next() override { return m_generator.generateDouble(); }

private:
    QRandomGenerator m_generator = QRandomGenerator::securelySeeded();
};

}  // namespace tarvelo
