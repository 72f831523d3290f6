#pragma once

#include "app/FrmMenu.h"
#include "support/TestEnvironment.h"

#include <QAction>
#include <QCoreApplication>
#include <QDeadlineTimer>

#include <gtest/gtest.h>

#include <functional>
#include <memory>

namespace tarvelo::test {

// Lets the event loop run until the condition holds; false when timeoutMs passes first.
inline bool WaitFor(const std::function<bool()>& condition, int timeoutMs = 15000)
{
    const QDeadlineTimer deadline(timeoutMs);
    while (!condition() && !deadline.hasExpired())
        QCoreApplication::processEvents(QEventLoop::AllEvents | QEventLoop::WaitForMoreEvents, 20);
    return condition();
}

// The main window loaded in a private application folder (no settings file: the defaults), shown,
// then switched to debug mode with five samples a second apart, where ten milliseconds stand for
// a second.
class FrmMenuFixture : public ::testing::Test {
public:
    void SetUp() override
    {
        window = std::make_unique<FrmMenu>(env.state, env.platform);
        window->show();
        env.state.ProgMode = kFalse;
        env.state.MeasureNumber = 5;
        env.state.MeasureTime_Minute = 1;
        env.state.DefaultFolder = env.dir.path();
        window->measurement().setTimeBaseForTesting(10);
    }

    void TearDown() override { window.reset(); }

    template <typename T>
    T* child(const char* name) const
    {
        T* found = window->findChild<T*>(QLatin1String(name));
        EXPECT_NE(found, nullptr) << name;
        return found;
    }

    QAction* action(const char* name) const { return child<QAction>(name); }

    // A finished debug measurement of count samples.
    void measure(int count = 5)
    {
        env.state.MeasureNumber = count;
        window->measurement().start();
        ASSERT_TRUE(WaitFor([this] { return window->measurement().state() == LiveMeasurement::State::Idle; }));
        ASSERT_EQ(env.state.Table.DataCount, count);
    }

    TestEnvironment env;
    std::unique_ptr<FrmMenu> window;
};

}  // namespace tarvelo::test
