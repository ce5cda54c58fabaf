// Character costs against the same work without the character logic:
//   LoadSync/15:  Character::Load with sync for 15 decorations whose sprites come from the cached
//                 bundles, against loading the same 15 sprites through the asset service and putting
//                 them on 15 sprite renderers.
//   SortPass/28:  the draw-order pass over 28 characters of 15 layers, against sorting the same
//                 layers with std::stable_sort and numbering them.

#include "app/ServiceContent.h"
#include "character/Character.h"
#include "character/CharacterStage.h"
#include "core/AppDataSet.h"
#include "data/CharacterData.h"
#include "platform/assets/AssetService.h"
#include "platform/render/Sprite.h"
#include "platform/scene/Engine.h"
#include "platform/scene/SceneObject.h"

#include <algorithm>
#include <benchmark/benchmark.h>
#include <deque>
#include <filesystem>
#include <memory>

namespace fs = std::filesystem;

namespace
{
// Shared by the world's setup, the sprite-only baseline and the item counts of all four
// benchmarks, so changing it scales both sides of each comparison together. The benchmark names
// spell out 15 by hand and have to be changed with it.
constexpr int Decorations = 15;
// Indexed with i % 4, so the 15 decorations share four sprites: decoration 13 uses 13 % 4 = 1, the
// front hair. Both load benchmarks therefore request the same key three or four times per pass.
const char* const SpriteKeys[] = {"sprites/body/Body", "sprites/hair/HairBobFront",
                                  "sprites/hair/HairBobBack", "sprites/bubbles/BubbleRound"};

// One engine, asset service and 15-decoration catalogue for the whole run.
class World final : public CharacterStage
{
public:
    // Built on the first call. Each benchmark reaches this before its timed loop, which keeps the
    // catalogue check and the bundle download out of the measurements.
    static World& Get()
    {
        static World world;
        return world;
    }

    // Member order matters: Content is built on *Service, so it is declared after it and destroyed
    // before it, and the engine outlives both.
    platform::Engine Engine;
    std::unique_ptr<platform::AssetService> Service;
    std::unique_ptr<ServiceContent> Content;
    AppDataSet Data;
    // Deques, because Catalog.Items and DecorationAsset::Category keep pointers to the elements;
    // appending to a deque leaves those valid, while a growing vector would move them.
    std::deque<DecorationCategory> Categories;
    std::deque<DecorationAsset> Assets;
    DecorationCatalog Catalog;
    CharacterData Record = CharacterData::CreateEmpty();

    const AppDataSet* AppData() const override { return &Data; }
    std::unique_ptr<SpriteRequest> LoadSprite(const std::string& key) override
    {
        return Content->LoadSprite(key);
    }
    // Does nothing, so the draw-order pass is timed only where BM_SortPass calls SortLayers
    // itself.
    void SortCharacters() override {}
    TextAttachment* CreateTextAttachment() override { return nullptr; }
    void ReleaseTextAttachment(TextAttachment*) override {}
    glm::vec2 TopViewSize() const override { return {690.0f, 690.0f}; }
    std::string TextPlaceholderText() const override { return {}; }

private:
    World()
    {
        const fs::path cache = fs::temp_directory_path() / "paperdoll-character-bench";
        platform::AssetService::Options options;
        options.ResourcesDirectory = fs::path(PAPERDOLL_BUILD_DIR) / "src" / "resources";
        options.CacheDirectory = cache;
        options.ContentRoot = "file://" + (fs::path(PAPERDOLL_BUILD_DIR) / "content-root").string();
        Service = std::make_unique<platform::AssetService>(options);
        // The catalogue has to be up to date before GetLocations can resolve "Preload", and the
        // download has to finish before any timed load, which would otherwise include fetching the
        // bundles.
        auto check = Service->CheckForCatalogUpdates();
        check.WaitForCompletion();
        auto download = Service->DownloadDependencies(Service->GetLocations("Preload"));
        download.WaitForCompletion();
        Content = std::make_unique<ServiceContent>(*Service);

        for (int i = 0; i < Decorations; ++i)
        {
            const std::string id = "Layer" + std::to_string(i);
            // Each decoration gets a layer and a category of its own, joined by the same id, so no
            // two decorations compete for a layer.
            Data.ImageLayers.Layers.push_back({id});
            DecorationCategory& category = Categories.emplace_back();
            category.GUID = "category" + std::to_string(i);
            category.Layers = {id};
            DecorationAsset& asset = Assets.emplace_back();
            asset.GUID = "asset" + std::to_string(i);
            asset.Category = &category;
            asset.ImageSets.emplace_back().Images[0].Variants = {SpriteKeys[i % 4]};
            // Odd decorations take the hair colour and even ones the skin colour: 7 and 8 of the
            // 15. The names set in Record below must match entries of HairColors and SkinColors.
            asset.ImageSets[0].Images[0].Color =
                i % 2 ? DecorationImageColor::Hair : DecorationImageColor::Skin;
            Catalog.Items.push_back(&asset);
            Record.Decorations.emplace_back(asset.GUID, 0, false);
        }
        Data.DressCatalog = &Catalog;
        Data.HairColors.Colors = {{"Brown", {10, 20, 30}}};
        Data.SkinColors.Colors = {{"Fair", {-10, -20, -30}}};
        Record.HairColor = "Brown";
        Record.SkinColor = "Fair";
        Record.Scale = 0.5f;
        // Registered last, once the data is complete, so whoever looks up the current stage never
        // meets a half-filled one.
        m_Registration = CharacterStage::SetCurrent(*this);
    }

    platform::ServiceRegistration m_Registration;
};

void BM_CharacterLoadSync(benchmark::State& state)
{
    // Fetched before the character is created, since this call is what registers the stage.
    World& world = World::Get();
    Character& character = Character::Create();
    for (auto _ : state)
    {
        character.Load(world.Record, true);
        benchmark::DoNotOptimize(character.NumActiveLayers());
        character.Load(CharacterData::CreateEmpty(), true); // release: the next load reads the bundles again
    }
    state.SetItemsProcessed(state.iterations() * Decorations);
}
BENCHMARK(BM_CharacterLoadSync)->Name("LoadSync/15/Character")->Unit(benchmark::kMillisecond);

void BM_SpritesOnly(benchmark::State& state)
{
    World& world = World::Get();
    std::vector<platform::SpriteDrawer*> renderers;
    platform::SceneObject& root = platform::SceneObject::Create("Baseline");
    for (int i = 0; i < Decorations; ++i)
        renderers.push_back(&platform::SceneObject::Create("Sprite", &root.GetTransform())
                                 .AddComponent<platform::SpriteDrawer>());
    std::vector<platform::AssetHandle<platform::Sprite>> handles(Decorations);
    for (auto _ : state)
    {
        // All requests go out before the first wait, so the loads can overlap instead of running
        // one after another.
        for (int i = 0; i < Decorations; ++i)
            handles[static_cast<size_t>(i)] =
                world.Service->LoadAssetAsync<platform::Sprite>(SpriteKeys[i % 4]);
        for (int i = 0; i < Decorations; ++i)
        {
            handles[static_cast<size_t>(i)].WaitForCompletion();
            renderers[static_cast<size_t>(i)]->SetSprite(handles[static_cast<size_t>(i)].Result());
        }
        // Releasing and clearing are timed too, as the counterpart of the empty Load in
        // BM_CharacterLoadSync. Without the release, the next pass would find the sprites still
        // held.
        for (auto& handle : handles)
            handle.Release();
        for (auto* renderer : renderers)
            renderer->SetSprite(nullptr);
    }
    state.SetItemsProcessed(state.iterations() * Decorations);
}
BENCHMARK(BM_SpritesOnly)->Name("LoadSync/15/SpritesOnly")->Unit(benchmark::kMillisecond);

constexpr int StageSize = 28;

std::vector<Character*>& Stage()
{
    // Created once and shared by both sort benchmarks, so they work on the same characters.
    // Loading is synchronous, so the layers are there before sorting starts.
    static std::vector<Character*> stage = []
    {
        std::vector<Character*> characters;
        for (int i = 0; i < StageSize; ++i)
            characters.push_back(&Character::Create(World::Get().Record, true));
        return characters;
    }();
    return stage;
}

void BM_SortPass(benchmark::State& state)
{
    std::vector<Character*>& stage = Stage();
    for (auto _ : state)
    {
        // Restarts at 0 each pass, and the same variable is handed to every character in stage
        // order. No priority changes between passes, so after the first one the layers are already
        // in order.
        int order = 0;
        for (Character* character : stage)
            character->SortLayers(order);
        benchmark::DoNotOptimize(order);
    }
    state.SetItemsProcessed(state.iterations() * StageSize * Decorations);
}
BENCHMARK(BM_SortPass)->Name("SortPass/28/Character")->Unit(benchmark::kMicrosecond);

void BM_SortBaseline(benchmark::State& state)
{
    std::vector<Character*>& stage = Stage();
    // Collected outside the timed loop. The lists hold pointers into the characters, so no
    // character may be loaded again while they are in use; sorting them leaves the characters' own
    // layer order alone.
    std::vector<std::vector<Character::ImageLayer*>> layers;
    for (Character* character : stage)
    {
        auto& list = layers.emplace_back();
        for (int i = 0; i < character->NumActiveLayers(); ++i)
            list.push_back(&character->LayerAt(i));
    }
    for (auto _ : state)
    {
        int order = 0;
        for (auto& list : layers)
        {
            // Stable, so layers of equal priority keep their relative order.
            std::stable_sort(list.begin(), list.end(),
                             [](auto* a, auto* b) { return a->Priority < b->Priority; });
            // Numbering runs on across characters: with 15 layers each, the first gets 0 to 14,
            // the second 15 to 29 and the last 405 to 419, so characters never interleave.
            for (auto* layer : list)
                layer->Renderer->SetSortingOrder(order++);
        }
        benchmark::DoNotOptimize(order);
    }
    state.SetItemsProcessed(state.iterations() * StageSize * Decorations);
}
BENCHMARK(BM_SortBaseline)->Name("SortPass/28/StableSortOnly")->Unit(benchmark::kMicrosecond);
} // namespace

BENCHMARK_MAIN();
