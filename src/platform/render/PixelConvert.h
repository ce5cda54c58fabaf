#pragma once
// The pixel loops between raw straight-colour data (rows bottom to top) and drawable premultiplied
// ARGB32 surfaces (rows top to bottom), and the tint of the default sprite material. They run on
// whole frames and textures, so this file is built with -O3 (g++ -O2 leaves them scalar).
// Pure functions: safe from any thread on separate surfaces (big images borrow the renderer's tile
// pool through ParallelFor, which any thread may call).

#include "platform/render/Rect.h"
#include "platform/render/Surface.h"
#include "platform/render/TextureFormat.h"

#include <cstdint>

namespace platform::pixels
{
// Raw RGB24 or RGBA32 data of the surface's size into the surface (premultiplying, flipping rows).
void RawToSurface(TextureFormat format, const uint8_t* raw, const Surface& destination);

// A region of the surface (x, y from the bottom-left of the surface) into straight RGBA32 or RGB24
// rows, bottom row first. `destination` points at the region's bottom-left pixel of a raw image
// whose rows are `destinationStride` bytes apart.
void SurfaceToRaw(const Surface& source, RectInt region, TextureFormat format, uint8_t* destination,
                  size_t destinationStride);

// The default sprite material's colour: out.rgb = clamp(in.rgb * multiply.rgb + add.rgb),
// out.a = in.a * multiply.a, in straight colour; multiply and add are in 0..255 units (add is
// signed). Source and destination have the same size and may be the same surface.
struct Tint
{
    float Multiply[4] = {1.0f, 1.0f, 1.0f, 1.0f};
    float Add[3] = {0.0f, 0.0f, 0.0f};
    bool IsIdentity() const
    {
        return Multiply[0] == 1.0f && Multiply[1] == 1.0f && Multiply[2] == 1.0f && Multiply[3] == 1.0f &&
               Add[0] == 0.0f && Add[1] == 0.0f && Add[2] == 0.0f;
    }
};
// The loops give the same bits. Best: eight pixels at a time with AVX2 where the processor has it,
// else four with SSE2; OnePixelAtATime is the plain statement of the arithmetic the others match.
enum class TintLoop
{
    Best,
    Sse2,
    OnePixelAtATime
};
void ApplyTint(const Surface& source, const Surface& destination, const Tint& tint,
               TintLoop loop = TintLoop::Best);
} // namespace platform::pixels
