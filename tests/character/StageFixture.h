#pragma once
// A small catalogue and a stage whose sprite loads finish when the test says so, for driving
// characters frame by frame.

#include "character/CharacterStage.h"
#include "character/SpriteRequest.h"
#include "character/TextAttachment.h"
#include "core/AppDataSet.h"
#include "core/DecorationAsset.h"
#include "core/DecorationCategory.h"
#include "platform/render/Sprite.h"
#include "platform/render/Texture2D.h"
#include "platform/scene/Engine.h"
#include "platform/scene/SceneObject.h"
#include "support/ScopedServices.h"

#include <deque>
#include <gtest/gtest.h>
#include <map>
#include <memory>
#include <string>
#include <vector>

namespace stage_test
{
// A sprite load the test completes by hand (or at once, with AutoComplete).
struct PendingLoad
{
    std::string Key;
    bool Done = false;
    // Set when the request object is destroyed, so a test can see that a character let go of a
    // load, finished or not.
    bool Released = false;
    std::shared_ptr<platform::Sprite> Sprite;
};

class FakeStage : public CharacterStage
{
public:
    // Shares the load record with the stage's list, so the record can still be inspected after the
    // request is gone. The stage is held by reference and must outlive its requests.
    class Request final : public SpriteRequest
    {
    public:
        Request(FakeStage& stage, std::shared_ptr<PendingLoad> load) : m_Stage(stage), m_Load(std::move(load))
        {
        }
        ~Request() override { m_Load->Released = true; }
        bool IsDone() const override { return m_Load->Done; }
        void WaitForCompletion() override { m_Stage.Complete(*m_Load); }
        std::shared_ptr<platform::Sprite> Result() const override
        {
            // Null means either still loading or failed; IsDone tells the two apart.
            return m_Load->Done ? m_Load->Sprite : nullptr;
        }

    private:
        FakeStage& m_Stage;
        std::shared_ptr<PendingLoad> m_Load;
    };

    AppDataSet Data;
    bool AutoComplete = false;
    glm::vec2 ViewSize{0.0f};
    int SortRequests = 0;
    std::string Placeholder = "Tap to type";
    // Records stay here in request order, including finished and released ones, so tests can also
    // count the loads made.
    std::vector<std::shared_ptr<PendingLoad>> Loads;
    // Sprites by key; a key missing here fails to load.
    std::map<std::string, std::shared_ptr<platform::Sprite>> Sprites;
    std::vector<TextAttachment*> Bubbles;

    const AppDataSet* AppData() const override { return &Data; }
    std::unique_ptr<SpriteRequest> LoadSprite(const std::string& key) override
    {
        auto load = std::make_shared<PendingLoad>();
        load->Key = key;
        Loads.push_back(load);
        if (AutoComplete)
            Complete(*load);
        return std::make_unique<Request>(*this, load);
    }
    void SortCharacters() override { ++SortRequests; }
    TextAttachment* CreateTextAttachment() override
    {
        // Shaped like the app's template: a canvas on the root, the text control on a child.
        platform::SceneObject& object = platform::SceneObject::Create("Bubble");
        object.SetActive(false);
        object.AddComponent<platform::RectTransform>();
        object.AddComponent<platform::Canvas>().SetPlacement(platform::Canvas::Placement::InScene);
        platform::SceneObject& label = platform::SceneObject::Create("Text", &object.GetTransform());
        label.AddComponent<platform::RectTransform>();
        label.AddComponent<platform::Text>();
        TextAttachment& bubble = object.AddComponent<TextAttachment>();
        bubble.FindParts();
        Bubbles.push_back(&bubble);
        return &bubble;
    }
    void ReleaseTextAttachment(TextAttachment* attachment) override { std::erase(Bubbles, attachment); }
    glm::vec2 TopViewSize() const override { return ViewSize; }
    std::string TextPlaceholderText() const override { return Placeholder; }

    void Complete(PendingLoad& load)
    {
        // Done is set even if no sprite is found, which is how a failed load looks: finished with
        // a null result. The lookup happens now and not at request time, so a sprite added between
        // the two is still picked up.
        load.Done = true;
        if (auto it = Sprites.find(load.Key); it != Sprites.end())
            load.Sprite = it->second;
    }
    // Completes every outstanding load whose key starts with `prefix`.
    void CompleteAll(const std::string& prefix = "")
    {
        // With the default prefix every key matches, so all unfinished loads complete in the order
        // they were requested.
        for (auto& load : Loads)
            if (!load->Done && load->Key.starts_with(prefix))
                Complete(*load);
    }
};

inline std::shared_ptr<platform::Texture2D> SolidTexture(int w, int h, uint8_t r, uint8_t g, uint8_t b)
{
    auto texture = std::make_shared<platform::Texture2D>(w, h, platform::TextureFormat::RGBA32);
    // Four bytes per pixel, so 10 x 20 needs 800. Widening before the multiplication keeps it out
    // of int arithmetic.
    std::vector<uint8_t> raw(static_cast<size_t>(w) * h * 4);
    for (size_t i = 0; i < raw.size(); i += 4)
        raw[i] = r, raw[i + 1] = g, raw[i + 2] = b, raw[i + 3] = 255;
    texture->LoadRawTextureData(raw);
    texture->Apply();
    return texture;
}

// Layers: Background, BackHair, Body, Tops, FrontHair, Hat (back to front). Categories: Body,
// Hair (front + back image sets), Top, Hat (hides Hair), Background (expands, fixed order -100),
// Prop (sprite-centre origin, mirror axis 0, origin x 40), Bubble (text container).
class CatalogFixture : public ::testing::Test
{
protected:
    test::ScopedServices m_Services; // first: outlives the engine and what it tears down
    platform::Engine m_Engine;
    FakeStage m_Stage;
    platform::ServiceRegistration m_Registration = CharacterStage::SetCurrent(m_Stage);
    std::deque<DecorationCategory> m_Categories;
    std::deque<DecorationAsset> m_Assets;
    DecorationCatalog m_Dress, m_Photo;

    DecorationCategory *Body, *Hair, *Top, *Hat, *Background, *Prop, *Bubble;

    CatalogFixture()
    {
        for (const char* id : {"Background", "BackHair", "Body", "Tops", "FrontHair", "Hat"})
            m_Stage.Data.ImageLayers.Layers.push_back({id});
        // The first entry of both tables is a zero offset, so an unknown colour ID, which falls
        // back to the first entry, leaves the base colour as it is.
        m_Stage.Data.HairColors.Colors = {{"Brown", {0, 0, 0}}, {"Black", {-100, -100, -100}}};
        m_Stage.Data.SkinColors.Colors = {{"Fair", {0, 0, 0}}, {"Tan", {-40, -60, -80}}};
        Body = &AddCategory("Body", {"Body"});
        Hair = &AddCategory("Hair", {"FrontHair", "BackHair"});
        Top = &AddCategory("Top", {"Tops"});
        Hat = &AddCategory("Hat", {"Hat"});
        // One way only: Hair does not hide Hat. Hair must already have been created at this point.
        Hat->HideCategories = {Hair};
        Background = &AddCategory("Background", {"Background"});
        Background->IsExpand = true;
        Background->OverrideSortingOrder = true;
        Background->SortingOrder = -100;
        Prop = &AddCategory("Prop", {"Hat"});
        Prop->IsSpriteCenterOrigin = true;
        Prop->Origin = {40.0f, 0.0f};
        Bubble = &AddCategory("Bubble", {"Hat"});
        Bubble->TextAreaSize = {160.0f, 80.0f};
        m_Stage.Data.DressCatalog = &m_Dress;
        m_Stage.Data.PhotoAssetCatalog = &m_Photo;
    }

    DecorationCategory& AddCategory(const std::string& name, std::vector<std::string> layers)
    {
        DecorationCategory& category = m_Categories.emplace_back();
        // Key and GUID are the same here, so tests can use one name for both lookups.
        category.Key = category.GUID = name;
        category.Layers = std::move(layers);
        return category;
    }

    // An asset with one image per image set; each key gets a w x h sprite with its pivot at the
    // bottom-left unless `pivot` says otherwise.
    DecorationAsset& AddAsset(const std::string& guid, DecorationCategory& category,
                              std::vector<std::vector<std::string>> setKeys, DecorationImageColor color,
                              int w = 10, int h = 20, glm::vec2 pivot = {0.0f, 0.0f}, bool photo = false)
    {
        DecorationAsset& asset = m_Assets.emplace_back();
        asset.GUID = asset.Key = guid;
        asset.Category = &category;
        // Starts at one so that an asset without keys still gets a thumbnail. Sets with one and
        // three keys give three.
        size_t variants = 1;
        for (auto& keys : setKeys)
        {
            DecorationImageSet& set = asset.ImageSets.emplace_back();
            set.Images[0].Variants = keys;
            set.Images[0].Color = color;
            variants = std::max(variants, keys.size());
            // An empty key gets no sprite, so its load fails. A key already registered keeps its
            // first sprite, whatever size or pivot this call passes.
            for (const std::string& key : keys)
                if (!key.empty() && !m_Stage.Sprites.count(key))
                    m_Stage.Sprites[key] =
                        platform::Sprite::Create(SolidTexture(w, h, 200, 150, 100),
                                                 platform::Rect{0, 0, float(w), float(h)}, pivot, 1.0f);
        }
        // Variants are counted by thumbnails and not by image keys, so the list must be as long as
        // the largest set; the icons themselves stay empty.
        asset.ThumbnailIcons.resize(variants);
        (photo ? m_Photo : m_Dress).Items.push_back(&asset);
        return asset;
    }

    void Frame() { m_Engine.Frame(1.0f / 60.0f); }
};
} // namespace stage_test
