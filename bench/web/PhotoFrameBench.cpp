// The full photo frame (the desktop render bench's draw list) drawn in the browser on the frame
// thread alone: one untimed frame makes the pre-scaled copies, then every frame is timed. Prints
// the median and the fastest frame, which bench/web/page-figures.mjs reads from the page's console.

#include "PhotoScene.h"

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <vector>

int main()
{
    using namespace photo_scene;
    constexpr int Frames = 40;
    PhotoScene scene;
    scene.TheRenderer.SetTileThreads(0);
    scene.View->Render();
    std::vector<double> ms;
    ms.reserve(Frames);
    for (int i = 0; i < Frames; ++i)
    {
        const auto start = std::chrono::steady_clock::now();
        scene.View->Render();
        ms.push_back(
            std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count());
    }
    std::sort(ms.begin(), ms.end());
    std::printf("photo frame, one thread, %d frames: median %.3f ms, fastest %.3f ms\n", Frames,
                ms[ms.size() / 2], ms.front());
    return 0;
}
