#pragma once

#include <future>
#include <latch>
#include <thread>

namespace tarvelo {

// The first text a process draws waits while the system's font configuration is read (every
// configuration file parsed) and Qt fills its font database from it: several milliseconds, most of
// a small chart's render. A warm-up does both on a thread of its own, so that a batch render builds
// its application object, reads its file and lays out its chart meanwhile. The configuration is read
// from the warm-up's construction, the database filled once applicationStarted() says that Qt's
// application object exists. wait() returns once the configuration is read: Qt then finds it loaded
// instead of reading it a second time, and its first text waits for the database if that is still
// being filled. Where Qt does not draw its texts through fontconfig, only the database is filled.
class FontConfigWarmUp {
public:
    FontConfigWarmUp();
    ~FontConfigWarmUp();
    FontConfigWarmUp(const FontConfigWarmUp&) = delete;
    FontConfigWarmUp& operator=(const FontConfigWarmUp&) = delete;

    void applicationStarted();
    void wait();

private:
    void tellApplicationStarted(bool started);

    std::promise<bool> m_applicationStarted;
    bool m_told = false;
    std::latch m_configurationRead{1};
    std::jthread m_reader;
};

}  // namespace tarvelo
