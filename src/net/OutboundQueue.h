#pragma once

#include "net/Payloads.h"

#include <deque>
#include <functional>
#include <optional>

namespace tarvelo {

// The messages of a station on their way to the broker, oldest first. A message leaves the queue
// only once the broker has acknowledged it. Only a window of them is handed to the client at a
// time; the client keeps those across a lost connection and sends them again first after the
// reconnect, so everything arrives in order (a subscriber may see one twice, never out of order).
class OutboundQueue {
public:
    // The longest measurement, with room for an alarm change at every sample.
    static constexpr qsizetype kSampleCapacity = 65500;
    static constexpr qsizetype kDefaultCapacity = 2 * kSampleCapacity;

    explicit OutboundQueue(qsizetype capacity = kDefaultCapacity) : m_capacity(capacity) {}

    // Adds a message; when the queue is full the oldest waiting message makes room. Returns how
    // many were dropped (0 or 1).
    int push(Outgoing message);

    // Hands waiting messages to send, oldest first, until window messages are in flight or send
    // gives no message id (the connection cannot take more now).
    void handOut(int window, const std::function<std::optional<int>(const Outgoing&)>& send);
    // The broker has the message of this id; false when no message in flight has it.
    bool acknowledge(int mid);

    qsizetype size() const { return static_cast<qsizetype>(m_entries.size()); }
    qsizetype inFlight() const { return m_inFlight; }
    qsizetype waitingSamples() const { return m_samples; }

private:
    struct Entry {
        Outgoing message;
        std::optional<int> mid;
    };
    void erase(std::deque<Entry>::iterator at);

    qsizetype m_capacity;
    std::deque<Entry> m_entries;  // the first m_inFlight entries are in flight
    qsizetype m_inFlight = 0;
    qsizetype m_samples = 0;
};

}  // namespace tarvelo
