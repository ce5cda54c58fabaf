/*
 * Draws integers from one process-wide Mersenne Twister behind a mutex, seeded from random_device
 * on first use.
 */
#include "platform/device/Random.h"

#include <mutex>
#include <random>

namespace platform
{
namespace
{
struct Generator
{
    std::mutex Lock;
    std::mt19937_64 Engine{std::random_device{}()};
};

Generator& State()
{
    static Generator state;
    return state;
}
} // namespace

int32_t RandomInt(int32_t minInclusive, int32_t maxExclusive)
{
    if (maxExclusive <= minInclusive)
        return minInclusive;
    std::lock_guard lock(State().Lock);
    // The distribution includes both ends, hence the - 1, which cannot overflow because
    // maxExclusive is above minInclusive here.
    return std::uniform_int_distribution<int32_t>(minInclusive, maxExclusive - 1)(State().Engine);
}

void SeedRandom(uint64_t seed)
{
    std::lock_guard lock(State().Lock);
    State().Engine.seed(seed);
}
} // namespace platform
