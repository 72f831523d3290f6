#pragma once

#include <thread>

namespace tarvelo {

// The first text a process draws waits while the system's font configuration is read: every
// configuration file parsed, a few milliseconds that are most of a small chart's render. A warm-up
// reads it on a thread of its own from its construction, so a batch render can build its application
// object and read its file meanwhile; wait() returns once it is read, and Qt then finds it loaded.
// Where Qt does not draw its texts through fontconfig it does nothing.
class FontConfigWarmUp {
public:
    FontConfigWarmUp();
    FontConfigWarmUp(const FontConfigWarmUp&) = delete;
    FontConfigWarmUp& operator=(const FontConfigWarmUp&) = delete;

    void wait();

private:
    std::jthread m_reader;
};

}  // namespace tarvelo
