#include "platform/backends/sdl/SdlWindowHost.h"

#include "platform/backends/sdl/SdlSubsystemLock.h"
#include "platform/backends/sdl/SdlWakeUp.h"
#include "platform/device/Clock.h"
#include "platform/device/FileOpenRequests.h"
#include "platform/device/Log.h"
#include "platform/host/FrameLog.h"
#include "platform/render/PngCodec.h"
#include "platform/render/Screen.h"
#include "platform/scene/Engine.h"
#include "platform/ui/SystemTextInput.h"

#include <SDL.h>
#if defined(__EMSCRIPTEN__)
#include <emscripten/emscripten.h>
#include <emscripten/eventloop.h>
#endif
#include <algorithm>
#include <chrono>
#include <cmath>
#include <fstream>
#include <mutex>
#include <vector>

namespace platform
{
struct SdlWindowHost::Window
{
    SDL_Window* Handle = nullptr;
    SDL_Renderer* Renderer = nullptr;
    SDL_Texture* Frame = nullptr;
    int FrameWidth = 0;
    int FrameHeight = 0;
    bool VideoStarted = false;
    // The renderer's present waits for the display's vertical blank, so presented frames are paced
    // already. SDL's software renderer never does, whatever its flags say.
    bool PresentWaitsForVsync = false;

    ~Window()
    {
        if (Frame)
            SDL_DestroyTexture(Frame);
        if (Renderer)
            SDL_DestroyRenderer(Renderer);
        if (Handle)
            SDL_DestroyWindow(Handle);
        if (VideoStarted)
        {
            const std::lock_guard lock(SdlSubsystemLock());
            SDL_QuitSubSystem(SDL_INIT_VIDEO);
        }
    }
};

SdlWindowHost::SdlWindowHost(Engine& engine) : m_Engine(engine) {}
SdlWindowHost::~SdlWindowHost()
{
    if (m_Window)
        SetSystemTextInput({});
    m_WakeUp.reset(); // before the window closes SDL video, which ends the event queue
    m_Window.reset();
}

bool SdlWindowHost::Open(const Options& options)
{
    m_Options = options;
    auto window = std::make_unique<Window>();
    SDL_SetHint(SDL_HINT_VIDEO_HIGHDPI_DISABLED, "0");
    // Frames are finished on the CPU; showing one takes a copy into the window (XShm on X11). An
    // OpenGL renderer, or SDL's OpenGL-backed window surface, loaded a GL driver to show a finished
    // picture: under Xvfb llvmpipe and LLVM, ~90 MB resident, which also draw the copy on the CPU.
    // This renderer's present does not wait for vsync: the host paces its frames. SDL_RENDER_DRIVER and
    // SDL_FRAMEBUFFER_ACCELERATION in the environment still choose otherwise.
    SDL_SetHintWithPriority(SDL_HINT_RENDER_DRIVER, "software", SDL_HINT_DEFAULT);
    SDL_SetHintWithPriority(SDL_HINT_FRAMEBUFFER_ACCELERATION, "0", SDL_HINT_DEFAULT);
    bool videoStarted = false;
    {
        const std::lock_guard lock(SdlSubsystemLock());
        videoStarted = SDL_InitSubSystem(SDL_INIT_VIDEO) == 0;
    }
    if (!videoStarted)
    {
        Log().error("window: SDL video could not start: {}", SDL_GetError());
        return false;
    }
    window->VideoStarted = true;
    window->Handle = SDL_CreateWindow(options.Title.c_str(), SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED,
                                      options.LogicalWidth, options.LogicalHeight,
                                      SDL_WINDOW_RESIZABLE | SDL_WINDOW_ALLOW_HIGHDPI);
    if (!window->Handle)
    {
        Log().error("window: could not open a {}x{} window: {}", options.LogicalWidth, options.LogicalHeight,
                    SDL_GetError());
        return false;
    }
#if defined(__EMSCRIPTEN__)
    // The page shows frames itself (PresentToCanvas): SDL's renderer in a page draws at the
    // canvas's CSS size, which a high-density screen shows blurred.
    m_Window = std::move(window);
    m_WakeUp = std::make_unique<SdlWakeUp>();
    SyncScreenSize();
    SetSystemTextInput(
        {[](float, float, float, float) { SDL_StartTextInput(); }, [] { SDL_StopTextInput(); }});
    return true;
#endif
    window->Renderer = SDL_CreateRenderer(window->Handle, -1, SDL_RENDERER_PRESENTVSYNC);
    if (!window->Renderer)
        window->Renderer = SDL_CreateRenderer(window->Handle, -1, SDL_RENDERER_SOFTWARE);
    if (!window->Renderer)
    {
        Log().error("window: no SDL renderer: {}", SDL_GetError());
        return false;
    }
    SDL_RendererInfo info{};
    if (SDL_GetRendererInfo(window->Renderer, &info) == 0)
        window->PresentWaitsForVsync = (info.flags & SDL_RENDERER_PRESENTVSYNC) != 0 && info.name &&
                                       SDL_strcmp(info.name, "software") != 0;
    m_Window = std::move(window);
    m_WakeUp = std::make_unique<SdlWakeUp>();
    SyncRefreshRate();
    SyncScreenSize();
    SetSystemTextInput({[](float x, float y, float width, float height)
                        {
                            SDL_Rect area{static_cast<int>(x), static_cast<int>(y), static_cast<int>(width),
                                          static_cast<int>(height)};
                            SDL_SetTextInputRect(&area);
                            SDL_StartTextInput();
                        },
                        [] { SDL_StopTextInput(); }});
    return true;
}

void SdlWindowHost::ResizeWindow(int logicalWidth, int logicalHeight)
{
    if (m_Window)
        SDL_SetWindowSize(m_Window->Handle, logicalWidth, logicalHeight);
}

void SdlWindowHost::Raise()
{
    if (!m_Window)
        return;
    SDL_RestoreWindow(m_Window->Handle);
    SDL_RaiseWindow(m_Window->Handle);
}

namespace
{
void DrawableSize(SDL_Window* window, SDL_Renderer* renderer, int& w, int& h)
{
#if defined(__EMSCRIPTEN__)
    // The canvas's pixels: its CSS size times the page's devicePixelRatio.
    (void)renderer;
    SDL_GetWindowSizeInPixels(window, &w, &h);
#else
    (void)window;
    SDL_GetRendererOutputSize(renderer, &w, &h);
#endif
}
} // namespace

int SdlWindowHost::DrawableWidth() const
{
    int w = 0, h = 0;
    if (m_Window)
        DrawableSize(m_Window->Handle, m_Window->Renderer, w, h);
    return w;
}

int SdlWindowHost::DrawableHeight() const
{
    int w = 0, h = 0;
    if (m_Window)
        DrawableSize(m_Window->Handle, m_Window->Renderer, w, h);
    return h;
}

void SdlWindowHost::SyncRefreshRate()
{
    SDL_DisplayMode mode{};
    const int display = SDL_GetWindowDisplayIndex(m_Window->Handle);
    const int rate = display >= 0 && SDL_GetCurrentDisplayMode(display, &mode) == 0 ? mode.refresh_rate : 0;
    m_Pacer.SetRefreshRate(rate);
}

void SdlWindowHost::SyncScreenSize()
{
    const int w = std::max(1, DrawableWidth()), h = std::max(1, DrawableHeight());
    int logicalW = 0, logicalH = 0;
    SDL_GetWindowSize(m_Window->Handle, &logicalW, &logicalH);
    // Density: drawable pixels per logical point, as 160 dpi per unit of density.
    Screen::SetDpi(160.0f * static_cast<float>(w) / static_cast<float>(std::max(1, logicalW)));
#if defined(__EMSCRIPTEN__)
    if (w != Screen::Width() || h != Screen::Height())
        Screen::SetSize(w, h);
    m_Window->FrameWidth = w;
    m_Window->FrameHeight = h;
    m_PresentedVersion = 0;
    return;
#endif
    if (w == Screen::Width() && h == Screen::Height() && m_Window->Frame)
        return;
    Screen::SetSize(w, h);
    if (m_Window->Frame)
        SDL_DestroyTexture(m_Window->Frame);
    // ARGB8888 is cairo's ARGB32 (native-endian 32-bit pixels), so frames upload without conversion.
    m_Window->Frame =
        SDL_CreateTexture(m_Window->Renderer, SDL_PIXELFORMAT_ARGB8888, SDL_TEXTUREACCESS_STREAMING, w, h);
    m_Window->FrameWidth = w;
    m_Window->FrameHeight = h;
    m_PresentedVersion = 0;
}

#if defined(__EMSCRIPTEN__)
// A size that is not the canvas's is a frame from before a resize: the next one will fit.
// clang-format off: JavaScript, which the formatter would take for C++.
EM_JS(void, PutOnCanvas, (const uint32_t* pixels, int width, int height), {
    const canvas = Module['canvas'];
    if (canvas.width != width || canvas.height != height)
        return;
    if (!Module.frameContext || Module.frameContext.canvas != canvas)
        Module.frameContext = canvas.getContext('2d', {alpha : false});
    const image =
        new ImageData(new Uint8ClampedArray(HEAPU8.buffer, pixels, width * height * 4), width, height);
    Module.frameContext.putImageData(image, 0, 0);
    if (Module['onFramePresented'])
        Module['onFramePresented']();
});
// clang-format on

namespace
{
// Puts the frame's pixels on the page's canvas. Cairo's ARGB32 is B, G, R, A in memory here; the
// canvas wants R, G, B, A, so the two are swapped on the way (in wasm, the cheaper side).
void PresentToCanvas(const Surface& frame, std::vector<uint32_t>& rgba)
{
    const int w = frame.Width(), h = frame.Height();
    rgba.resize(static_cast<size_t>(w) * static_cast<size_t>(h));
    for (int y = 0; y < h; ++y)
    {
        const uint32_t* in = frame.Row(y);
        uint32_t* out = rgba.data() + static_cast<size_t>(y) * static_cast<size_t>(w);
        for (int x = 0; x < w; ++x)
        {
            const uint32_t p = in[x];
            out[x] = (p & 0xFF00FF00u) | ((p >> 16) & 0xFFu) | ((p & 0xFFu) << 16) | 0xFF000000u;
        }
    }
    PutOnCanvas(rgba.data(), w, h);
}
} // namespace
#endif

void SdlWindowHost::Present()
{
    const Surface& frame = Screen::Frame();
#if defined(__EMSCRIPTEN__)
    if (!frame || Screen::FrameVersion() == m_PresentedVersion)
        return;
    if (frame.Width() == m_Window->FrameWidth && frame.Height() == m_Window->FrameHeight)
    {
        cairo_surface_flush(frame.Get());
        PresentToCanvas(frame, m_CanvasPixels);
    }
    m_PresentedVersion = Screen::FrameVersion();
    return;
#endif
    if (!frame || !m_Window->Frame)
        return;
    if (Screen::FrameVersion() == m_PresentedVersion)
        return; // nothing new: the window keeps showing the last frame
    if (frame.Width() == m_Window->FrameWidth && frame.Height() == m_Window->FrameHeight)
    {
        cairo_surface_flush(frame.Get());
        SDL_UpdateTexture(m_Window->Frame, nullptr, frame.Data(), frame.Stride());
    }
    SDL_RenderClear(m_Window->Renderer);
    SDL_RenderCopy(m_Window->Renderer, m_Window->Frame, nullptr, nullptr);
    SDL_RenderPresent(m_Window->Renderer);
    m_PresentedVersion = Screen::FrameVersion();
}

bool SdlWindowHost::WriteScreenshot(const std::filesystem::path& path)
{
#if defined(__EMSCRIPTEN__)
    Log().warn("window: no screenshots in a page (asked for {})", path.string());
    return false;
#endif
    // Reads what the window's renderer shows, not the frame the app drew: it checks the presenting.
    const int w = DrawableWidth(), h = DrawableHeight();
    Surface shot(w, h);
    cairo_surface_flush(shot.Get());
    // Re-present the last frame so the back buffer holds it, then read it.
    SDL_RenderClear(m_Window->Renderer);
    SDL_RenderCopy(m_Window->Renderer, m_Window->Frame, nullptr, nullptr);
    if (SDL_RenderReadPixels(m_Window->Renderer, nullptr, SDL_PIXELFORMAT_ARGB8888, shot.Data(),
                             shot.Stride()) != 0)
    {
        Log().error("window: screenshot failed: {}", SDL_GetError());
        return false;
    }
    SDL_RenderPresent(m_Window->Renderer);
    shot.MarkDirty();
    const std::vector<uint8_t> file = png::EncodeSurface(shot, false);
    std::error_code error;
    if (path.has_parent_path())
        std::filesystem::create_directories(path.parent_path(), error);
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(file.data()), static_cast<std::streamsize>(file.size()));
    Log().info("window: screenshot written to {}", path.string());
    return static_cast<bool>(out);
}

double SdlWindowHost::SecondsUntilNextFrame() const
{
    if (!m_Window || m_Engine.QuitRequested())
        return 0.0;
    // Runs that count frames (a frame limit, a screenshot at a frame, a script's captures) step.
    const bool mayWait = m_Options.WaitWhenIdle && m_Options.Frames == 0 && m_Shots.empty() &&
                         !(!m_Options.Screenshot.empty() && m_Options.ScreenshotFrame > m_Frames);
    return mayWait ? m_Engine.SecondsUntilFrameNeeded() : 0.0;
}

void SdlWindowHost::WaitForNextFrame()
{
    // A stall (a dragged window) is capped so it does not jump the app ahead; a wait the host
    // chose for a timer is not a stall, so the frame after it may advance by that much.
    constexpr double StallCap = 0.1;
    m_MaxDelta = StallCap;
    if (!m_Window || m_Engine.QuitRequested())
        return; // the loop ends: nothing to wait for
    const double needed = SecondsUntilNextFrame();
    if (needed > 0.0)
    {
        ++m_IdleWaits;
        SdlWakeUp::WaitForEvent(needed);
        if (std::isfinite(needed))
            m_MaxDelta = std::max(StallCap, needed + m_Pacer.Period());
    }
    // Never more frames than the display shows, also when input or finished work keeps asking for
    // them: a frame that comes early sleeps until its turn, and the events meanwhile wait in SDL's
    // queue for it. A present that waited for vsync has been paced by the display.
    if (!(m_Presented && m_Window->PresentWaitsForVsync))
        SleepFor(std::chrono::duration<double>(m_Pacer.SecondsUntilNextFrame(MonotonicSeconds())));
}

bool SdlWindowHost::TakeEvents()
{
    bool open = true;
    SDL_Event event;
    while (SDL_PollEvent(&event))
    {
        if (m_WakeUp && event.type == m_WakeUp->EventType())
            continue; // only ends the wait; the frame drains what was posted
        if (m_EventHandler)
            m_EventHandler(event);
        m_Input.Handle(event);
        if (event.type == SDL_QUIT)
            open = false;
        else if (event.type == SDL_MOUSEBUTTONUP && event.button.which != SDL_TOUCH_MOUSEID)
            ++m_ButtonReleases;
        else if (event.type == SDL_DROPFILE && event.drop.file)
        {
            // SDL hands the path over; it is ours to free.
            RequestFileOpen(event.drop.file);
            SDL_free(event.drop.file);
        }
        else if (event.type == SDL_WINDOWEVENT && event.window.event == SDL_WINDOWEVENT_DISPLAY_CHANGED)
            SyncRefreshRate();
        else if (event.type == SDL_WINDOWEVENT && (event.window.event == SDL_WINDOWEVENT_SIZE_CHANGED ||
                                                   event.window.event == SDL_WINDOWEVENT_EXPOSED))
        {
            SyncScreenSize();
            m_PresentedVersion = 0; // show the frame again after an expose or resize
        }
    }
    return open;
}

bool SdlWindowHost::RunFrame()
{
    if (!m_Window || m_Closed)
        return false;
    if (m_Frames == 0 && !m_Started)
    {
        m_Started = true;
        m_Last = MonotonicNow();
        if (!m_Options.FrameLog.empty() && m_Log.Open(m_Options.FrameLog))
            m_Engine.SetMeasurePhases(true);
    }
    if (m_Engine.QuitRequested() || (m_Options.Frames != 0 && m_Frames >= m_Options.Frames))
        return false;
    const double frameStart = m_Log.IsOpen() ? m_Log.SinceOpen() : 0.0;
    if (!TakeEvents())
    {
        m_Closed = true;
        return false;
    }
    const auto now = MonotonicNow();
    m_Pacer.FrameStarted(MonotonicSeconds());
    const float delta =
        static_cast<float>(std::min(std::chrono::duration<double>(now - m_Last).count(), m_MaxDelta));
    m_Last = now;
    const double eventsEnd = m_Log.IsOpen() ? m_Log.SinceOpen() : 0.0;
    m_Engine.Frame(delta);
    ++m_Frames;
    const uint64_t versionBefore = m_PresentedVersion;
    const double presentStart = m_Log.IsOpen() ? m_Log.SinceOpen() : 0.0;
    Present();
    m_Presented = m_PresentedVersion != versionBefore;
    if (m_Log.IsOpen())
    {
        const double end = m_Log.SinceOpen();
        m_Log.Add(FrameLog::MakeRecord(m_Engine.FrameCount(), frameStart, m_Engine.LastPhaseTimes(),
                                       eventsEnd - frameStart, end - presentStart, end - frameStart));
    }
    if (!m_Options.Screenshot.empty() && m_Frames == m_Options.ScreenshotFrame)
        WriteScreenshot(m_Options.Screenshot);
    if (const auto [first, last] = m_Shots.equal_range(m_Engine.FrameCount()); first != last)
    {
        for (auto it = first; it != last; ++it)
            WriteScreenshot(it->second);
        m_Shots.erase(first, last);
    }
    return !m_Engine.QuitRequested() && (m_Options.Frames == 0 || m_Frames < m_Options.Frames);
}

uint64_t SdlWindowHost::Finish()
{
    if (m_Log.IsOpen())
    {
        m_Log.Close();
        m_Engine.SetMeasurePhases(false);
    }
    if (m_Window && !m_Options.Screenshot.empty() &&
        (m_Options.ScreenshotFrame == 0 || m_Options.ScreenshotFrame > m_Frames) && m_Frames > 0)
        WriteScreenshot(m_Options.Screenshot);
    return m_Frames;
}

#if defined(__EMSCRIPTEN__)
// clang-format off: JavaScript, which the formatter would take for C++.
// Tells the page whether the loop waits for the engine's next timer (a delay or an animation's
// next step is due) or only for input: a page driver takes only the second for a settled screen.
EM_JS(void, NoteLoopWaits, (int forTimer), { Module['loopWaitsForTimer'] = forTimer != 0; });
// clang-format on

// The page's browser owns the loop: it calls BrowserTurn once per animation frame while the loop
// runs. When the engine needs no frame the loop pauses, so an idle page draws nothing; any event
// SDL receives (input, a resize, a wake-up posted by finished work) or the engine's next timer
// resumes it.
void SdlWindowHost::BrowserTurn()
{
    if (!RunFrame())
    {
        emscripten_cancel_main_loop();
        SDL_DelEventWatch(&SdlWindowHost::ResumeOnEvent, this);
        Log().info("window closed after {} frames", Finish());
        return;
    }
    constexpr double StallCap = 0.1;
    m_MaxDelta = StallCap;
    const double needed = SecondsUntilNextFrame();
    // An event that arrived during the frame is waiting in the queue: no pause then.
    if (needed <= 0.0 || SDL_PeepEvents(nullptr, 1, SDL_PEEKEVENT, SDL_FIRSTEVENT, SDL_LASTEVENT) > 0)
        return;
    ++m_IdleWaits;
    m_Paused = true;
    emscripten_pause_main_loop();
    NoteLoopWaits(std::isfinite(needed) ? 1 : 0);
    if (std::isfinite(needed))
    {
        m_MaxDelta = std::max(StallCap, needed + m_Pacer.Period());
        m_ResumeTimer = emscripten_set_timeout(
            [](void* user)
            {
                auto* host = static_cast<SdlWindowHost*>(user);
                host->m_ResumeTimer = 0;
                host->Resume();
            },
            needed * 1000.0, this);
    }
}

void SdlWindowHost::Resume()
{
    if (!m_Paused)
        return;
    m_Paused = false;
    NoteLoopWaits(0);
    if (m_ResumeTimer)
        emscripten_clear_timeout(m_ResumeTimer);
    m_ResumeTimer = 0;
    emscripten_resume_main_loop();
}

int SdlWindowHost::ResumeOnEvent(void* user, SDL_Event*)
{
    static_cast<SdlWindowHost*>(user)->Resume();
    return 0;
}

uint64_t SdlWindowHost::Run()
{
    if (!m_Window)
        return 0;
    SDL_AddEventWatch(&SdlWindowHost::ResumeOnEvent, this);
    // Never returns: the browser calls back once per animation frame (0 fps: requestAnimationFrame),
    // and everything on the caller's stack stays where it is for the page's lifetime.
    emscripten_set_main_loop_arg([](void* user) { static_cast<SdlWindowHost*>(user)->BrowserTurn(); }, this,
                                 0, 1);
    return 0;
}
#endif

std::unique_ptr<WindowHost> MakeWindowHost(Engine& engine)
{
    return std::make_unique<SdlWindowHost>(engine);
}
} // namespace platform
