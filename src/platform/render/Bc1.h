#pragma once
// BC1 (DXT1) blocks: run-time compression through stb_dxt and our own decoder for drawing. Raw
// layout as in TextureFormat.h: 8-byte blocks, block rows from the bottom of the image, texel rows
// within a block from the bottom too, so compressed data keep the bottom-row-first order of the
// uncompressed raw data they came from.
// Pure functions: safe from any thread on separate data (big images borrow the renderer's tile pool
// through ParallelFor, which any thread may call).

#include "platform/render/TextureFormat.h"

#include <cstdint>
#include <span>
#include <vector>

namespace platform::bc1
{
// Compresses RGB24 or RGBA32 raw data of width x height (alpha is dropped: BC1 here is opaque).
// `highQuality` runs stb_dxt's extra refinement passes.
std::vector<uint8_t> Compress(std::span<const uint8_t> raw, TextureFormat format, int width, int height,
                              bool highQuality = false);

// Decodes BC1 data of width x height into RGBA32 raw data (rows bottom to top). The input must hold
// RawDataSize(BC1, width, height) bytes.
std::vector<uint8_t> Decompress(std::span<const uint8_t> blocks, int width, int height);
} // namespace platform::bc1
