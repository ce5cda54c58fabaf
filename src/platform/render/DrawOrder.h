#pragma once
// The tie-break of the draw order: every drawable thing (sprite renderers, canvases) takes a number
// when it is made, and equal sorting orders draw in the order of these numbers (older first). The
// numbers never change, so ties never flicker from frame to frame.
// Any thread: the counter is atomic.

#include <cstdint>

namespace platform
{
uint64_t NextDrawSequence();
}
