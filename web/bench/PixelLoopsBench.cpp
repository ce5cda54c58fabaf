// How the tint's SSE loop (WebAssembly SIMD in the page) compares with the one-pixel loop, in the
// browser's engine: `node --no-experimental-fetch pixel-loops.js` in the build folder.
#include "platform/render/PixelConvert.h"
#include "platform/render/Surface.h"

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <initializer_list>

int main()
{
    using namespace platform;
    constexpr int Size = 1024, Rounds = 20;
    Surface source(Size, Size), out(Size, Size);
    // Sprite-like content: clear surroundings, an opaque inside, translucent edges between.
    for (int y = 0; y < Size; ++y)
        for (int x = 0; x < Size; ++x)
        {
            const int d = std::abs(x - Size / 2) + std::abs(y - Size / 2);
            const uint32_t a = d < 300 ? 255u : d < 340 ? static_cast<uint32_t>(255 - (d - 300) * 6) : 0u;
            source.Row(y)[x] = (a << 24) | ((a * 200 / 255) << 16) | ((a * 120 / 255) << 8) | (a * 80 / 255);
        }
    source.MarkDirty();
    pixels::Tint tint;
    tint.Multiply[0] = 0.9f;
    tint.Multiply[1] = 0.7f;
    tint.Multiply[2] = 1.1f;
    tint.Add[0] = 10.0f;
    struct Variant
    {
        const char* Name;
        pixels::TintLoop Loop;
    };
    for (const Variant& variant : {Variant{"simd (SSE as wasm SIMD)", pixels::TintLoop::Best},
                                   Variant{"one pixel at a time", pixels::TintLoop::OnePixelAtATime}})
    {
        const char* name = variant.Name;
        const pixels::TintLoop loop = variant.Loop;
        pixels::ApplyTint(source, out, tint, loop); // warm up
        const auto start = std::chrono::steady_clock::now();
        for (int i = 0; i < Rounds; ++i)
            pixels::ApplyTint(source, out, tint, loop);
        const double ms =
            std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count() /
            Rounds;
        std::printf("tint %dx%d, %s: %.2f ms\n", Size, Size, name, ms);
    }
    return 0;
}
