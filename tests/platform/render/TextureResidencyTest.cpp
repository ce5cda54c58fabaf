// Sprite textures that keep their PNG let their decoded pixels go while undrawn: the pixels of the
// idle ones stay within the budget, the most recently drawn are the ones kept, and pixels made
// again are the same pixels under the same version.

#include "platform/render/TextureResidency.h"

#include "platform/render/PngCodec.h"
#include "platform/render/Texture2D.h"

#include <cstdint>
#include <cstring>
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
