#pragma once
// The cairo renderer. Once per frame (the engine's Render phase) it draws every active, enabled
// camera into its target: cameras with render-texture targets first, then the screen's, each group
// by depth; then screen overlays. A camera draws the active sprite renderers and scene drawables on
// layers its culling mask shows, back to front by sorting order, ties by creation order.
//
// Quality and speed: sprites are drawn from pre-scaled copies (ScaledSpriteCache) with bilinear
// filtering for the rest of their transform, by our own span loop (SpriteRaster.h). A frame is cut into
// horizontal bands drawn on worker threads; every pixel's value depends only on its position and what covers
// it, so the bands join exactly and the frame does not depend on the thread count. A target whose draw list
// (sources, transforms, colours, camera) is the same as last time is not drawn again, and an unchanged screen
// frame keeps its FrameVersion so hosts do not present it again.
//
// Finding that out costs a build of every pass, so a frame in which nothing was marked changed
// (FrameChanges: same stamp, no drawable outside the marks moved, no pre-scaled copy arriving) is
// skipped before any pass is built. In the checking mode (on in builds with asserts) such a frame
// is built anyway and compared, and a difference, a change nobody marked, stops the program.
//
// One renderer exists at a time; hosts and tests create it after the engine and destroy it before.
// Frame thread only: it draws in the engine's Render phase, and the band workers it drives are its own.

#include "platform/device/ServiceRegistry.h"
#include "platform/render/Surface.h"

#include <cstdint>
#include <memory>
#include <vector>

namespace platform
{
class Camera;
class TileWorkers;

class Renderer
{
public:
    struct Settings
    {
        // Worker threads besides the frame thread; negative: one fewer than the cores, at most 31.
        int TileThreads = -1;
        // Memory for pre-scaled sprite copies.
        size_t SpriteCacheBudget = size_t(256) << 20;
        bool SkipUnchangedFrames = true;
        // While a sprite's scale changes, the frame loop draws it from the nearest pre-scaled copy it
        // has and the exact copy is made on a worker (explicit camera renders always wait for it).
        // Off: every copy is made when a frame first needs it, so frames depend only on the scene.
        bool ResampleInBackground = true;
        // How many quarter octaves finer than the scale it is drawn at a sprite's pre-scaled copy is
        // at least. The bilinear filter shrinking a copy the rest of the way blurs it, by more the
        // closer the copy is to the final size; from 1.5 on, frames come about 4 dB nearer to
        // resampling the originals straight to the frame with cairo's GOOD filter than from copies
        // next to the scale (0), and 1.5 keeps the copies smaller than 2 does for the same quality.
        double CopyStepsFiner = 1.5;
        // Skip frames in which no change was marked without building them. Off: every frame is
        // built and compared with the last one (what an unmarked change would need).
        bool TrustChangeMarks = true;
        // Build the frames skipped on trust anyway and assert they equal the last one drawn.
        bool VerifySkips = DefaultVerifySkips();
    };

    // On where asserts are (debug builds), and wherever PAPERDOLL_VERIFY_SKIPS is 1.
    static bool DefaultVerifySkips();

    Renderer();
    explicit Renderer(const Settings& settings);
    ~Renderer();
    Renderer(const Renderer&) = delete;
    Renderer& operator=(const Renderer&) = delete;

    static constexpr const char* WhenMissing =
        "no Renderer: create a platform::Renderer (hosts do) before rendering";
    static Renderer& Current() { return RequiredService<Renderer>::Current(); }
    static bool Exists() { return RequiredService<Renderer>::Exists(); }

    // The per-frame pass (installed as the engine's Render hook when an engine exists).
    void RenderFrame();
    // Renders one camera into its target now (Camera::Render).
    void RenderCamera(Camera& camera);

    void SetTileThreads(int threads);
    int TileThreads() const;
    void SetSkipUnchangedFrames(bool skip) { m_Settings.SkipUnchangedFrames = skip; }
    void SetTrustChangeMarks(bool trust) { m_Settings.TrustChangeMarks = trust; }
    void SetVerifySkips(bool verify) { m_Settings.VerifySkips = verify; }
    void SetCopyStepsFiner(double steps) { m_Settings.CopyStepsFiner = steps; }
    // The step of the pre-scaled copy a sprite drawn at `scale` is drawn from.
    static int CopyStep(double scale, double stepsFiner);

    struct Stats
    {
        uint64_t ScreenFramesDrawn = 0;
        uint64_t ScreenFramesSkipped = 0;
        uint64_t TexturePassesDrawn = 0;
        uint64_t TexturePassesSkipped = 0;
        size_t LastItemCount = 0;
        // Screen frames skipped because nothing was marked, before building any pass.
        uint64_t FramesSkippedUnbuilt = 0;
        // Frames whose camera passes were built (drawn or found equal to the last one).
        uint64_t FramesBuilt = 0;
    };
    const Stats& GetStats() const { return m_Stats; }

    struct Pass;

private:
    ServiceRegistration m_Registration;
    // With `standIns`, sprites whose copies are still being made draw from the nearest one made;
    // without, the pass waits for them.
    void BuildPass(const Camera& camera, Pass& pass, bool standIns) const;
    void BuildPassOnce(const Camera& camera, Pass& pass) const;
    void DrawPass(const Pass& pass, const Surface& target);
    void DrawOverlays(const Surface& target);
    // Builds every camera's pass for this frame: texture passes drawn (or found unchanged) as they
    // come when `draw`, otherwise only compared; screen passes collected with their signature.
    // Returns false when, without drawing, a texture pass differs from what its target shows.
    bool BuildFrame(std::vector<Pass>& screenPasses, std::vector<uint8_t>& screenSignature, bool draw);
    // What says, without building a pass, whether the frame may have changed.
    uint64_t QuickStamp() const;
    void VerifyUnbuiltSkip();

    Settings m_Settings;
    std::unique_ptr<TileWorkers> m_Workers;
    uint64_t m_Hook = 0;
    std::vector<uint8_t> m_LastScreenSignature;
    uint64_t m_DrawnStamp = 0;
    bool m_HaveDrawnStamp = false;
    bool m_CopiesWereComing = false; // pre-scaled copies were being made at the last built frame
    Stats m_Stats;
};
} // namespace platform
