#pragma once

#include <cstddef>
#include <system_error>
#include <thread>
#include <vector>

namespace tarvelo {

// Calls work(k) for every k below count, each on a thread of its own but k = 0, which runs on the
// calling thread; a k whose thread cannot be started runs on the calling thread as well. Returns once
// every call has returned.
template <typename Work>
void InParallel(std::size_t count, const Work& work)
{
    std::vector<std::jthread> threads;
    std::size_t started = 1;
    try {
        for (; started < count; ++started) threads.emplace_back([&work, started] { work(started); });
    } catch (const std::system_error&) {
    }
    if (count > 0) work(0);
    for (std::size_t k = started; k < count; ++k) work(k);
}

}  // namespace tarvelo
