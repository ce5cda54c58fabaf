// Sprite textures that keep their PNG let their decoded pixels go while undrawn: the pixels of the
// idle ones stay within the budget, the most recently drawn are the ones kept, and pixels made
// again are the same pixels under the same version.

#include "platform/render/TextureResidency.h"

#include "platform/render/PngCodec.h"
#include "platform/render/Texture2D.h"
#include "platform/scene/FrameChanges.h"
#include "platform/scene/MainThreadQueue.h"

#include <cstdint>
#include <cstring>
#include <functional>
#include <gtest/gtest.h>
#include <memory>
#include <vector>

using namespace platform;

namespace
{
// A texture as SpriteDecoder makes one: decoded, uploaded, not readable, keeping its PNG.
std::shared_ptr<Texture2D> SpriteTexture(int width, int height, int seed)
{
    std::vector<uint8_t> rgba(size_t(width) * height * 4);
    for (size_t i = 0; i < rgba.size(); ++i)
        rgba[i] = static_cast<uint8_t>(i % 4 == 3 ? 64 + (i * 7 + seed) % 192 : (i * 13 + seed * 31) & 0xFF);
    std::vector<uint8_t> file = png::Encode(rgba.data(), std::ptrdiff_t(width) * 4, width, height, 4);
    auto texture = std::make_shared<Texture2D>(width, height);
    EXPECT_TRUE(texture->LoadImage(file, true));
    texture->KeepAsPng(std::move(file));
    return texture;
}

std::vector<uint8_t> Bytes(const Surface& surface)
{
    cairo_surface_flush(surface.Get());
    return {surface.Data(), surface.Data() + surface.ByteSize()};
}

// Runs frames until everything joined before is past its grace.
void PassGrace()
{
    for (uint64_t i = 0; i <= TextureResidency::Grace; ++i)
        TextureResidency::Instance().EndFrame();
}

class TextureResidencyTest : public ::testing::Test
{
protected:
    void SetUp() override { m_Budget = TextureResidency::Instance().Budget(); }
    void TearDown() override { TextureResidency::Instance().SetBudget(m_Budget); }

private:
    size_t m_Budget = 0;
};
} // namespace

TEST_F(TextureResidencyTest, IdlePixelsStayWithinTheBudgetAndTheLastDrawnAreKept)
{
    TextureResidency& residency = TextureResidency::Instance();
    struct Case
    {
        const char* Name;
        std::vector<int> Sides; // square textures, joined in this order
        size_t BudgetTextures;  // the budget, in textures of the first side
    };
    const Case cases[] = {
        {"all fit", {32, 32, 32}, 3},
        {"one too many", {32, 32, 32, 32}, 3},
        {"mixed sizes", {64, 16, 32, 64, 16, 48}, 4},
        {"nothing may stay", {32, 32}, 0},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.Name);
        const size_t unit = size_t(c.Sides.front()) * c.Sides.front() * 4;
        residency.SetBudget(SIZE_MAX);
        const size_t before = residency.Bytes();
        std::vector<std::shared_ptr<Texture2D>> textures;
        for (size_t i = 0; i < c.Sides.size(); ++i)
            textures.push_back(SpriteTexture(c.Sides[i], c.Sides[i], int(i)));
        PassGrace();
        // Drawn once more, in reverse order: the first joined is now the most recently drawn.
        for (auto it = textures.rbegin(); it != textures.rend(); ++it)
        {
            (void)(*it)->Pixels();
            residency.EndFrame();
        }
        // Every one idle now; the budget shrinks and one frame end chooses among them.
        PassGrace();
        residency.SetBudget(c.BudgetTextures * unit);
        residency.EndFrame();

        EXPECT_LE(residency.Bytes() - before, residency.Budget());
        // Kept: a prefix of the textures in drawing recency (most recent first), nothing after a gap.
        bool gone = false;
        for (const auto& texture : textures)
        {
            if (gone)
            {
                EXPECT_FALSE(texture->IsResident()) << "a less recently drawn texture outlived a newer one";
            }
            gone = gone || !texture->IsResident();
        }
        EXPECT_EQ(textures.front()->IsResident(), c.BudgetTextures > 0);
    }
}

TEST_F(TextureResidencyTest, PixelsInUseStayAndPixelsMadeAgainAreTheSame)
{
    TextureResidency& residency = TextureResidency::Instance();
    residency.SetBudget(0);
    auto drawn = SpriteTexture(40, 24, 1);
    auto idle = SpriteTexture(40, 24, 2);
    const std::vector<uint8_t> original = Bytes(idle->Pixels());
    const uint64_t version = idle->Version();
    const auto remakes = residency.GetStats().Remakes;

    // Drawn every frame: it never goes, however far over the budget; the idle one goes.
    for (uint64_t i = 0; i < 3 * TextureResidency::Grace; ++i)
    {
        (void)drawn->Pixels();
        residency.EndFrame();
    }
    EXPECT_TRUE(drawn->IsResident());
    ASSERT_FALSE(idle->IsResident());

    EXPECT_EQ(Bytes(idle->Pixels()), original);
    EXPECT_EQ(idle->Version(), version) << "caches keyed on the version keep their copies";
    EXPECT_EQ(residency.GetStats().Remakes, remakes + 1);
    // Drawn again now: the next frames keep it for its grace.
    residency.EndFrame();
    EXPECT_TRUE(idle->IsResident());
}

TEST_F(TextureResidencyTest, NewPixelsEndEvictionAndTheTotalsFollowTheTextures)
{
    TextureResidency& residency = TextureResidency::Instance();
    const size_t count = residency.Count(), bytes = residency.Bytes();
    {
        auto texture = SpriteTexture(16, 8, 3);
        EXPECT_EQ(residency.Count(), count + 1);
        EXPECT_EQ(residency.Bytes(), bytes + 16 * 8 * 4);
        // Loading another image replaces the pixels the kept PNG would remake: the texture leaves.
        std::vector<uint8_t> rgba(8 * 8 * 4, 200);
        ASSERT_TRUE(texture->LoadImage(png::Encode(rgba.data(), 8 * 4, 8, 8, 4)));
        EXPECT_EQ(residency.Count(), count);
        EXPECT_EQ(residency.Bytes(), bytes);
        residency.SetBudget(0);
        PassGrace();
        EXPECT_TRUE(texture->IsResident());
        auto second = SpriteTexture(16, 8, 4);
        EXPECT_EQ(residency.Count(), count + 1);
    }
    EXPECT_EQ(residency.Count(), count);
    EXPECT_EQ(residency.Bytes(), bytes);
}

// With a runner (the decode workers), pixels are made and freed off the frame thread: asking
// returns none at first, the frame thread installs them later, and pixels that arrive for a
// texture gone meanwhile (or one at its address since) are dropped.
TEST_F(TextureResidencyTest, WithARunnerPixelsAreMadeAndFreedInTheBackground)
{
    TextureResidency& residency = TextureResidency::Instance();
    std::vector<std::function<void()>> jobs;
    std::vector<uint64_t> charged;
    const uint64_t token = residency.SetRunner(
        [&](uint64_t bytes, std::function<void()> job)
        {
            charged.push_back(bytes);
            jobs.push_back(std::move(job));
        });
    const auto runJobs = [&]
    {
        auto taken = std::move(jobs);
        jobs.clear();
        for (auto& job : taken)
            job();
        MainThreadQueue::Instance().Drain();
    };

    auto source = SpriteTexture(40, 24, 5);
    const std::vector<uint8_t> expected = Bytes(source->Pixels());
    std::vector<uint8_t> file;
    {
        std::vector<uint8_t> rgba(40 * 24 * 4);
        for (size_t i = 0; i < rgba.size(); ++i)
            rgba[i] = static_cast<uint8_t>(i % 4 == 3 ? 64 + (i * 7 + 5) % 192 : (i * 13 + 5 * 31) & 0xFF);
        file = png::Encode(rgba.data(), 40 * 4, 40, 24, 4);
    }
    auto lazy = Texture2D::FromPngWhenDrawn(file, 40, 24);
    EXPECT_FALSE(lazy->IsResident());
    EXPECT_FALSE(lazy->Pixels()) << "nothing yet: the frame draws without it";
    (void)lazy->Pixels();
    EXPECT_EQ(jobs.size(), 1u) << "asked twice, made once";
    EXPECT_EQ(charged.front(), 40u * 24u * 8u);
    EXPECT_EQ(residency.PendingCount(), 1u);
    const uint64_t marks = FrameChanges::Count(), version = lazy->Version();
    runJobs();
    EXPECT_EQ(residency.PendingCount(), 0u);
    EXPECT_GT(FrameChanges::Count(), marks) << "the next frame draws it";
    EXPECT_NE(lazy->Version(), version) << "pictures cached without it are drawn again";
    ASSERT_TRUE(lazy->IsResident());
    EXPECT_EQ(Bytes(lazy->Pixels()), expected) << "the same pixels an upload makes";

    // Inside DecodeNow (a capture) they are made where asked.
    auto captured = Texture2D::FromPngWhenDrawn(file, 40, 24);
    {
        TextureResidency::DecodeNow now;
        EXPECT_EQ(Bytes(captured->Pixels()), expected);
    }
    EXPECT_TRUE(jobs.empty());

    // Gone before its pixels arrive: they are dropped, and nothing is left pending.
    auto gone = Texture2D::FromPngWhenDrawn(file, 40, 24);
    (void)gone->Pixels();
    gone.reset();
    EXPECT_EQ(residency.PendingCount(), 0u);
    runJobs();

    // Eviction hands the pixels to the runner to free.
    residency.SetBudget(0);
    PassGrace();
    EXPECT_FALSE(lazy->IsResident());
    EXPECT_FALSE(jobs.empty()) << "the freeing runs on the runner";
    runJobs();
    residency.ClearRunner(token);
    EXPECT_EQ(Bytes(lazy->Pixels()), expected) << "without a runner, made where asked again";
}
