// Commands the device protocol gives a single short try (battery, key poll,
// camera-parameter reset). The simulator listens before the call, but a busy
// machine can leave its thread unscheduled past that one time-out, and then the
// try fails although the device would answer. A test that wants the answer asks
// again, a few times at most: it checks what the device says, not how fast.
#pragma once

namespace sim {

template <typename Call>
auto answered(Call call, decltype(call()) failure, int* exchanges = nullptr)
{
    auto result = failure;
    for (int i = 0; i < 5 && result == failure; ++i) {
        result = call();
        if (exchanges)
            ++*exchanges;
    }
    return result;
}

}  // namespace sim
