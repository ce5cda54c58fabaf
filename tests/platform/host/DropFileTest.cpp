// A file dropped on the window becomes a request to open it, and SDL's copy of its path is freed.

#include "platform/backends/sdl/SdlWindowHost.h"
#include "platform/device/FileOpenRequests.h"
#include "platform/render/Renderer.h"
#include "platform/render/Screen.h"
#include "platform/scene/Engine.h"

#include <SDL.h>
#include <gtest/gtest.h>

using namespace platform;

TEST(WindowDrop, AFileDroppedOnTheWindowIsQueuedToBeOpenedInTheOrderItCame)
{
    Screen::SetSize(100, 100);
    Engine engine;
    Renderer renderer;
    SdlWindowHost window(engine);
    SdlWindowHost::Options options;
    options.LogicalWidth = 100;
    options.LogicalHeight = 100;
    // Makes Run() return after two frames instead of waiting for the window to close.
    options.Frames = 2;
    if (!window.Open(options))
        GTEST_SKIP() << "no SDL video driver here";
    // The requests are kept outside the window, so any left by an earlier test are taken out
    // first.
    while (TakeFileOpenRequest())
    {
    }
    for (const char* path : {"/tmp/first picture.png", "/tmp/second.png"})
    {
        SDL_Event event{};
        event.type = SDL_DROPFILE;
        // The path must come from SDL's allocator because the receiver of a drop event frees it
        // with SDL_free.
        event.drop.file = SDL_strdup(path);
        // SDL returns 1 when the event was queued, 0 when it was filtered out and a negative
        // number on failure.
        ASSERT_EQ(SDL_PushEvent(&event), 1) << SDL_GetError();
    }
    EXPECT_EQ(window.Run(), 2u);
    EXPECT_EQ(TakeFileOpenRequest(), std::filesystem::path("/tmp/first picture.png"));
    EXPECT_EQ(TakeFileOpenRequest(), std::filesystem::path("/tmp/second.png"));
    EXPECT_FALSE(HasFileOpenRequest());
}
