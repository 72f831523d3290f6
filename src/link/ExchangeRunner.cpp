#include "link/ExchangeRunner.h"

#include <QTimer>

#include <utility>

namespace tarvelo {

ExchangeRunner::ExchangeRunner(QObject* parent) : QObject(parent) {}

ExchangeRunner::~ExchangeRunner() = default;

bool ExchangeRunner::run(Exchange exchange, Overlap overlap)
{
    if (m_running) {
        if (overlap == Overlap::Queue && !m_stopRequested) m_queued = std::move(exchange);
        return false;
    }
    m_running = true;
    m_stopRequested = false;
    setBusy(true);
    drive(std::move(exchange));
    return true;
}

QCoro::Task<> ExchangeRunner::drive(Exchange exchange)
{
    // The exchange runs to its first wait right here; its frame holds what it needs from then on.
    co_await exchange();
    m_running = false;
    setBusy(false);
    if (m_queued) {
        // The next exchange starts from the event loop, not inside the end of this one.
        QTimer::singleShot(0, this, [this, next = *std::exchange(m_queued, std::nullopt)] { run(next); });
        co_return;
    }
    emit idle();
}

void ExchangeRunner::requestStop()
{
    m_queued.reset();
    if (!m_running || m_stopRequested) return;
    m_stopRequested = true;
    emit stopRequested();
}

void ExchangeRunner::releaseBusy()
{
    setBusy(false);
}

void ExchangeRunner::setBusy(bool busy)
{
    if (m_busy == busy) return;
    m_busy = busy;
    emit busyChanged(busy);
}

}  // namespace tarvelo

#include "moc_ExchangeRunner.cpp"
