#pragma once
// One process-wide random number generator, seedable for repeatable runs.
// Any thread: the generator is locked.

#include <cstdint>

namespace platform
{
// A uniformly distributed integer in [minInclusive, maxExclusive); minInclusive when the range is empty.
int32_t RandomInt(int32_t minInclusive, int32_t maxExclusive);

// Makes the sequence repeatable (tests, scripted headless runs).
void SeedRandom(uint64_t seed);
} // namespace platform
