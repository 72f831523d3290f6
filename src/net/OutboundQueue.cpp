/*
 * Keeps outgoing messages in one deque that m_inFlight splits in two: entries before that index
 * were handed to the client and wait for their id to be acknowledged, entries from it on still
 * wait to be sent. Pushing works at the back, handing out moves the boundary forward, and
 * acknowledging takes an entry out of the front part.
 */
#include "net/OutboundQueue.h"

#include <algorithm>

namespace tarvelo {
namespace {

bool IsSample(const Outgoing& message)
{
    return std::holds_alternative<SampleMessage>(message);
}

}  // namespace

int OutboundQueue::push(Outgoing message)
{
    int dropped = 0;
    if (size() >= m_capacity && m_inFlight < size()) {
        // With capacity 3 and 1 in flight, the entry at index 1 goes. When all are in flight
        // nothing is dropped and the queue grows past its capacity.
        erase(m_entries.begin() + m_inFlight);
        dropped = 1;
    }
    if (IsSample(message)) ++m_samples;
    m_entries.push_back({std::move(message), std::nullopt});
    return dropped;
}

void OutboundQueue::handOut(int window, const std::function<std::optional<int>(const Outgoing&)>& send)
{
    while (m_inFlight < window && m_inFlight < size()) {
        Entry& next = m_entries[static_cast<size_t>(m_inFlight)];
        next.mid = send(next.message);
        // A refused entry stays behind the boundary, first in line for the next call.
        if (!next.mid) return;
        ++m_inFlight;
    }
}

bool OutboundQueue::acknowledge(int mid)
{
    const auto end = m_entries.begin() + m_inFlight;
    const auto found = std::find_if(m_entries.begin(), end, [mid](const Entry& e) { return e.mid == mid; });
    if (found == end) return false;
    erase(found);
    --m_inFlight;
    return true;
}

void OutboundQueue::erase(std::deque<Entry>::iterator at)
{
    // Counted before the erase, which invalidates the iterator.
    if (IsSample(at->message)) --m_samples;
    m_entries.erase(at);
}

}  // namespace tarvelo
