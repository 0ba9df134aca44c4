// Runs independent jobs at once, so tests of silent devices (which wait out
// every try) cost the longest job rather than the sum.
#pragma once

#include <functional>
#include <thread>
#include <vector>

namespace sim {

inline void runInParallel(const std::vector<std::function<void()>>& jobs)
{
    std::vector<std::thread> threads;
    threads.reserve(jobs.size());
    for (const auto& job : jobs)
        threads.emplace_back(job);
    for (auto& t : threads)
        t.join();
}

}  // namespace sim
