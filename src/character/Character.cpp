/*
 * Builds a dressed character from sprite layers and keeps their colour, placement, order and
 * visibility in step with the chosen decorations. AddDecoration() only requests sprites;
 * ProcessLoading(), run on each update or at once by a synchronous Load(), holds finished
 * decorations back until none is still loading, then gives them layers and drops the older ones
 * they replace. Layers are pooled: the first m_NumActiveLayers entries of m_Layers are in use.
 * Decorations own their sprite requests but only point to layers, and m_LoadedDecorations points
 * into m_Decorations, so a single decoration has to leave through RemoveDecoration(), which clears
 * all of these together.
 */
#include "character/Character.h"

#include "character/CharacterStage.h"
#include "character/CustomColor.h"
#include "core/AppDataSet.h"
#include "core/DecorationConstants.h"
#include "data/CharacterData.h"
#include "platform/render/Material.h"
#include "platform/scene/SceneObject.h"

#include <algorithm>
#include <climits>
#include <cmath>
#include <limits>
#include <utf8.h>
#include <utility>

namespace
{
const AppDataSet* AppData()
{
    return CharacterStage::Current().AppData();
}

// A colour kind other than hair or skin gives a zero vector, and the fourth component is 0 in
// every case.
glm::vec4 TintOf(DecorationImageColor color, const glm::vec3& hair, const glm::vec3& skin)
{
    switch (color)
    {
    case DecorationImageColor::Hair:
        return glm::vec4(hair, 0.0f);
    case DecorationImageColor::Skin:
        return glm::vec4(skin, 0.0f);
    default:
        return glm::vec4(0.0f);
    }
}

platform::Color ToColor(const glm::vec4& value)
{
    return platform::Color(value.r, value.g, value.b, value.a);
}
} // namespace

// RemoveLayer() leaves a pooled layer inactive and AddLayer() does not switch it on again, so this
// call, reached through UpdateMasks(), is what makes a reused layer show.
void Character::DecorationData::UpdateVisibility()
{
    if (!IsLoaded)
        return;
    for (ImageLayer* layer : Layers)
        layer->GetSceneObject().SetActive(!IsMasked);
}

Character::~Character() = default;

Character& Character::Create()
{
    platform::SceneObject& object = platform::SceneObject::Create("Character");
    return object.AddComponent<Character>();
}

Character& Character::Create(const CharacterData& data, bool sync)
{
    Character& character = Create();
    character.Load(data, sync);
    return character;
}

void Character::OnUpdate()
{
    ProcessLoading(false);
    s_IsLoadingCharacter = IsLoading();
}

void Character::OnDisable()
{
    // A character that stops running can no longer clear the flag itself.
    if (IsLoading())
        s_IsLoadingCharacter = false;
}

void Character::OnDestroy()
{
    // These are plain pointers into m_Decorations, so they go before the decorations they point
    // to.
    m_LoadedDecorations.clear();
    m_Decorations.clear(); // releases every sprite request
    m_TempImages.clear();
}

// --- Loading ---------------------------------------------------------------------------------------

void Character::AddDecoration(const DecorationAsset& asset, int variantIndex, bool flip)
{
    // The same asset in the same variant is already worn or on its way, so the request is dropped
    // together with its `flip`. Another variant of the asset goes through and replaces the old one
    // once it has loaded.
    for (const auto& existing : m_Decorations)
        if (existing->Asset == &asset && existing->VariantIndex == variantIndex)
            return;

    auto decoration = std::make_unique<DecorationData>();
    decoration->Asset = &asset;
    decoration->VariantIndex = variantIndex;
    decoration->IsFlipped = flip;

    m_TempImages.clear();
    CharacterStage& stage = CharacterStage::Current();
    const AppDataSet* app = stage.AppData();
    const DecorationCategory* category = asset.Category;
    if (category)
    {
        // Image sets and category layers pair by index, and the shorter list sets the limit: a set
        // without a layer requests nothing.
        const size_t sets = std::min(asset.ImageSets.size(), category->Layers.size());
        for (size_t i = 0; i < sets; ++i)
        {
            const int layerIndex = app ? app->ImageLayers.IndexOfLayer(category->Layers[i]) : -1;
            // Counts only the images that have a key. Priorities sort by layer first and by place
            // in the set second: layer 3 gives 768, 769 and so on, while index -1 starts at -256,
            // below layer 0. The groups stay apart as long as a set has no more than 256 such
            // images.
            int ordinal = 0;
            for (const DecorationImage& image : asset.ImageSets[i].Images)
            {
                const std::string& key = image.GetVariant(variantIndex);
                if (key.empty())
                    continue;
                ImageRef& ref = m_TempImages.emplace_back();
                ref.Image = &image;
                ref.Request = stage.LoadSprite(key);
                // A negative layer index must land below every known layer, so multiply rather
                // than shift a negative value.
                ref.Priority = layerIndex * 256 + ordinal;
                ++ordinal;
            }
        }
    }
    decoration->ImageRefs.reserve(m_TempImages.size());
    for (ImageRef& ref : m_TempImages)
        decoration->ImageRefs.push_back(std::move(ref));
    m_TempImages.clear();
    m_Decorations.push_back(std::move(decoration));
}

// Returns true while any decoration is still loading, and applies nothing until then, so that an
// outfit changes in one step: a finished dress waits for a slow hat. With `loadImmediately` each
// request is waited for in turn.
bool Character::ProcessLoading(bool loadImmediately)
{
    bool anyLoading = false;
    for (const auto& decoration : m_Decorations)
    {
        if (decoration->IsLoaded)
            continue;
        bool done = true;
        for (ImageRef& ref : decoration->ImageRefs)
        {
            if (!ref.Request)
                continue; // nothing could be requested: counts as a finished failure
            if (loadImmediately)
                ref.Request->WaitForCompletion();
            if (!ref.Request->IsDone())
            {
                done = false;
                break;
            }
        }
        if (!done)
        {
            anyLoading = true;
            continue;
        }
        // Set before OnDecorationLoad() runs, because UpdateFlipState() skips a decoration that is
        // not marked as loaded.
        decoration->IsLoaded = true;
        m_LoadedDecorations.push_back(decoration.get());
    }
    if (anyLoading || m_LoadedDecorations.empty())
        return anyLoading;

    // OnDecorationLoad removes replaced decorations, which also takes them out of the pending list;
    // walk a copy so the removal cannot disturb the iteration.
    std::vector<DecorationData*> pending = m_LoadedDecorations;
    m_LoadedDecorations.clear();
    bool applied = false;
    for (DecorationData* decoration : pending)
    {
        // Applying one decoration can delete another in this copy. If hats A and B were added in
        // that order but B finished first, B is applied first and deletes A, whose pointer is
        // still ahead in the list. Comparing addresses finds this out without touching the deleted
        // object.
        bool alive = false;
        for (const auto& d : m_Decorations)
            alive = alive || d.get() == decoration;
        if (!alive)
            continue;
        OnDecorationLoad(*decoration);
        applied = true;
    }
    if (applied)
    {
        LayoutTextAttachment();
        CharacterStage::Current().SortCharacters();
        UpdateMasks();
    }
    return false;
}

void Character::OnDecorationLoad(DecorationData& decoration)
{
    for (ImageRef& ref : decoration.ImageRefs)
    {
        // A missing request or a failed sprite gives no layer, so a decoration can end up with
        // fewer layers than image references, or with none.
        std::shared_ptr<platform::Sprite> sprite = ref.Request ? ref.Request->Result() : nullptr;
        if (!sprite)
            continue;
        ImageLayer& layer = AddLayer();
        layer.Priority = ref.Priority;
        layer.Renderer->SetSprite(std::move(sprite));
        decoration.Layers.push_back(&layer);
    }
    UpdateFlipState(decoration);
    UpdateColors(&decoration);

    // Replace: older decorations of the same category go now that the new one can show.
    for (size_t i = 0; i < m_Decorations.size() && m_Decorations[i].get() != &decoration;)
    {
        // The walk stops at the new decoration, so only those added before it go. With hat A,
        // dress, hat B and B just loaded, A is removed, the dress moves to index 0 and is kept,
        // and the walk ends at B. A hat added after B stays and replaces B in its turn. The index
        // does not move after a removal, because the next entry has slid into its place.
        if (m_Decorations[i]->Category() == decoration.Category())
            RemoveDecoration(*m_Decorations[i]);
        else
            ++i;
    }
}

// Takes the first free layer of the pool and creates one only when all are in use. A reused layer
// still carries its last sprite, tint and placement, which OnDecorationLoad() then overwrites.
Character::ImageLayer& Character::AddLayer()
{
    if (m_NumActiveLayers == static_cast<int>(m_Layers.size()))
    {
        platform::SceneObject& object = platform::SceneObject::Create("Sprite", &GetTransform());
        auto& layer = object.AddComponent<ImageLayer>();
        layer.Renderer = &object.AddComponent<platform::SpriteDrawer>();
        const AppDataSet* app = AppData();
        if (app && app->DefaultMaterial)
            layer.Renderer->SetSharedMaterial(app->DefaultMaterial);
        object.GetTransform().SetLocalPosition(glm::vec3(0.0f));
        object.SetLayer(GetSceneObject().Layer());
        m_Layers.push_back(&layer);
    }
    return *m_Layers[static_cast<size_t>(m_NumActiveLayers++)];
}

void Character::RemoveLayer(ImageLayer& layer)
{
    auto it = std::find(m_Layers.begin(), m_Layers.begin() + m_NumActiveLayers, &layer);
    if (it == m_Layers.begin() + m_NumActiveLayers)
        return;
    // The count goes down first so that it indexes the last layer in use, which then changes
    // places with the removed one: with 4 in use, removing index 1 swaps it with index 3 and
    // leaves 3 in use. This disturbs the list's priority order, which SortLayers() restores.
    --m_NumActiveLayers;
    std::iter_swap(it, m_Layers.begin() + m_NumActiveLayers);
    layer.GetSceneObject().SetActive(false);
}

// Does not update the masks; a caller that keeps other decorations has to call UpdateMasks()
// afterwards, or whatever this one hid stays hidden.
void Character::RemoveDecoration(DecorationData& decoration)
{
    auto it = std::find_if(m_Decorations.begin(), m_Decorations.end(),
                           [&](const auto& d) { return d.get() == &decoration; });
    if (it == m_Decorations.end())
        return;
    while (!decoration.Layers.empty())
    {
        RemoveLayer(*decoration.Layers.front());
        decoration.Layers.erase(decoration.Layers.begin());
    }
    // The pending list has to forget the decoration before the erase destroys it. After the erase
    // the `decoration` reference dangles and must not be used.
    std::erase(m_LoadedDecorations, &decoration);
    m_Decorations.erase(it); // disposes: its sprite requests are released
}

void Character::RemoveDecoration(const DecorationCategory* category)
{
    if (DecorationData* decoration = FirstOfCategory(category))
    {
        RemoveDecoration(*decoration);
        UpdateMasks();
    }
}

void Character::ClearDecorations()
{
    while (!m_Decorations.empty())
        RemoveDecoration(*m_Decorations.front());
}

// While a replacement loads, two decorations of one category are in the list. The older one comes
// first, so lookups, flips and removal by category act on it and not on the newcomer.
Character::DecorationData* Character::FirstOfCategory(const DecorationCategory* category) const
{
    for (const auto& decoration : m_Decorations)
        if (decoration->Category() == category)
            return decoration.get();
    return nullptr;
}

const DecorationAsset* Character::GetDecoration(const DecorationCategory* category, int& variantIndex) const
{
    bool flipped = false;
    return GetDecoration(category, variantIndex, flipped);
}

const DecorationAsset* Character::GetDecoration(const DecorationCategory* category, int& variantIndex,
                                                bool& flipped) const
{
    if (DecorationData* decoration = FirstOfCategory(category))
    {
        variantIndex = decoration->VariantIndex;
        flipped = decoration->IsFlipped;
        return decoration->Asset;
    }
    variantIndex = 0;
    flipped = false;
    return nullptr;
}

int Character::GetAssets(std::vector<const DecorationAsset*>& result) const
{
    result.clear();
    for (const auto& decoration : m_Decorations)
        result.push_back(decoration->Asset);
    return static_cast<int>(result.size());
}

bool Character::IsLoading() const
{
    return std::any_of(m_Decorations.begin(), m_Decorations.end(),
                       [](const auto& d) { return !d->IsLoaded; });
}

void Character::Load(const CharacterData& data, bool sync)
{
    // Colours and flip are set before any decoration is added, because each one reads them when it
    // is applied.
    m_HairColor = data.HairColor;
    m_SkinColor = data.SkinColor;
    m_Flip = data.Flip;
    ClearDecorations();
    if (const AppDataSet* app = AppData())
        for (const DecorationRef& ref : data.Decorations)
            if (const DecorationAsset* asset = app->FindItem(ref.AssetGUID))
                AddDecoration(*asset, ref.VariantIndex, ref.Flip);
    // The placement comes before the synchronous load, since expanded layers are sized against the
    // character's scale. Without `sync`, the decorations appear in a later OnUpdate().
    GetTransform().SetLocalPosition(glm::vec3(data.Position.x, data.Position.y, 0.0f));
    SetRotation(data.Rotation);
    SetScale(data.Scale);
    if (sync)
        ProcessLoading(true);
}

void Character::CopyTo(CharacterData& dest) const
{
    dest.IsValid = true;
    dest.HairColor = m_HairColor;
    dest.SkinColor = m_SkinColor;
    const glm::vec3 position = GetTransform().Position();
    dest.Position = glm::vec2(position.x, position.y);
    dest.Scale = GetScale();
    // As long as the transform holds exactly what SetRotation() left there, the angle given to it
    // is written back, so repeated saving and loading does not drift through quaternion rounding.
    // After RotateBy() the two differ and the angle is read from the transform.
    const bool rotatedAsSet = GetTransform().LocalRotation() == m_RotationSet;
    float angle = std::fmod(rotatedAsSet ? m_RotationDegrees : GetTransform().LocalEulerAngles().z, 360.0f);
    // Brings the angle into the range from 0 up to but not including 360: 725 became 5 above, and
    // -30 becomes 330 here.
    if (angle < 0.0f)
        angle += 360.0f;
    if (angle >= 360.0f) // fmod of a tiny negative value rounds up to 360
        angle = 0.0f;
    dest.Rotation = angle;
    dest.Flip = m_Flip;
    dest.Decorations.clear();
    // Decorations still loading are written too. If a piece and its pending replacement are both
    // stored, Load() adds them in the same order and the later one wins again.
    for (const auto& decoration : m_Decorations)
        dest.Decorations.emplace_back(decoration->Asset->GUID, decoration->VariantIndex,
                                      decoration->IsFlipped);
}

void Character::OnRemove()
{
    m_AttachedText.reset();
    s_IsLoadingCharacter = false;
    // The bubble belongs to the stage, so it is handed back and the reference dropped; a later
    // layout then asks for a new one instead of writing into a bubble that may serve another
    // character.
    if (TextAttachment* attachment = m_TextAttachment.Get())
    {
        CharacterStage::Current().ReleaseTextAttachment(attachment);
        m_TextAttachment = nullptr;
    }
}

// --- Appearance ------------------------------------------------------------------------------------

void Character::SetHairColor(std::string id)
{
    m_HairColor = std::move(id);
    UpdateColors(nullptr);
}

void Character::SetSkinColor(std::string id)
{
    m_SkinColor = std::move(id);
    UpdateColors(nullptr);
}

// A null `target` recolours every decoration; OnDecorationLoad() passes the new one, so that the
// others are not touched.
void Character::UpdateColors(const DecorationData* target)
{
    const AppDataSet* app = AppData();
    if (!app)
        return;
    const glm::vec3 hair =
        character::ResolveOffset(app->HairColors, app->BaseHairColor, m_HairColor).ToVector3();
    const glm::vec3 skin =
        character::ResolveOffset(app->SkinColors, app->BaseSkinColor, m_SkinColor).ToVector3();
    const int colorOffsetId = platform::Material::ColorOffsetId();
    for (const auto& decoration : m_Decorations)
    {
        if (target && decoration.get() != target)
            continue;
        if (decoration->Layers.empty())
            continue;
        // Layers pair with the images that have a first-variant key (content keeps every image's keys
        // complete, so this matches the images that were requested for any variant).
        size_t n = 0;
        for (const DecorationImageSet& set : decoration->Asset->ImageSets)
            for (const DecorationImage& image : set.Images)
            {
                // The bound on `n` keeps the index inside Layers when a failed sprite has left
                // fewer layers than images.
                if (image.GetVariant(0).empty() || n >= decoration->Layers.size())
                    continue;
                decoration->Layers[n++]->Renderer->GetMaterial().SetVector(colorOffsetId,
                                                                           TintOf(image.Color, hair, skin));
            }
    }
}

void Character::UpdateMasks()
{
    // Masks are worked out afresh each time because they do not record who set them: if two pieces
    // hide the same category and one goes, the other still has to hide it. A masked piece goes on
    // hiding its own categories, and so does one that is still loading.
    for (const auto& decoration : m_Decorations)
        decoration->IsMasked = false;
    for (const auto& decoration : m_Decorations)
    {
        const DecorationCategory* category = decoration->Category();
        if (!category)
            continue;
        for (const DecorationCategory* hidden : category->HideCategories)
            for (const auto& other : m_Decorations)
                if (other->Category() == hidden)
                    other->IsMasked = true;
    }
    for (const auto& decoration : m_Decorations)
        decoration->UpdateVisibility();
}

void Character::SetFlip(bool flip)
{
    m_Flip = flip;
    for (const auto& decoration : m_Decorations)
        UpdateFlipState(*decoration);
    // Mirroring moves the layers and can swap the borders the text sits in, so the text area is
    // worked out again.
    LayoutTextAttachment();
}

// Returns the new flip state, and also false when nothing of the category is worn;
// TryGetFlipCategory() tells the two apart. Flipping a piece that is still loading only stores the
// state, which is applied when the piece loads.
bool Character::FlipCategory(const DecorationCategory* category)
{
    DecorationData* decoration = FirstOfCategory(category);
    if (!decoration)
        return false;
    decoration->IsFlipped = !decoration->IsFlipped;
    UpdateFlipState(*decoration);
    return decoration->IsFlipped;
}

bool Character::TryGetFlipCategory(const DecorationCategory* category, bool& flip) const
{
    DecorationData* decoration = FirstOfCategory(category);
    flip = decoration ? decoration->IsFlipped : false;
    return decoration != nullptr;
}

void Character::UpdateFlipState(DecorationData& decoration)
{
    if (!decoration.IsLoaded)
        return;
    const DecorationCategory* category = decoration.Category();
    if (!category)
        return;
    // A piece whose category expands is stretched only beside other decorations, loaded or not; on
    // its own it keeps scale 1.
    const bool expand = m_Decorations.size() > 1 && category->IsExpand;
    for (ImageLayer* layer : decoration.Layers)
    {
        platform::SpriteDrawer& renderer = *layer->Renderer;
        platform::Transform& transform = layer->GetTransform();
        float s = 1.0f;
        if (expand)
        {
            // Dividing by the character's scale cancels it out, so the layer covers the view at
            // any character size: at scale 2 the layer gets half the factor. A scale of 0 gives 0
            // instead of a division by zero.
            const float scale = GetScale();
            ExpandSprite(renderer, scale != 0.0f ? 1.0f / scale : 0.0f);
            s = transform.LocalScale().x;
        }
        else
            transform.SetLocalScale(glm::vec3(1.0f));

        const platform::Sprite* sprite = renderer.GetSprite().get();
        glm::vec2 origin = category->Origin;
        // Moves the origin left by half the sprite's width and up by half its height: a 200 x 100
        // sprite with Origin (0, 0) gets (-100, 50).
        if (category->IsSpriteCenterOrigin && sprite)
            origin = glm::vec2(category->Origin.x - sprite->PixelRect().Width * 0.5f,
                               category->Origin.y + sprite->PixelRect().Height * 0.5f);
        // The piece's own flip and the character's cancel each other, so the sprite is mirrored
        // only when they differ. The origin is then reflected as well: with a MirrorOffset of 10,
        // an x of 30 becomes -20.
        const bool mirrored = decoration.IsFlipped != m_Flip;
        renderer.SetFlipX(mirrored);
        if (mirrored)
            origin.x = category->MirrorOffset - origin.x;
        // Turns the origin from pixels into scene units and follows the layer's scale: an x of 200
        // at 100 pixels per unit lands at 2, or at 1 when the layer is scaled by 0.5.
        const float ppu = sprite ? sprite->PixelsPerUnit() : 1.0f;
        transform.SetLocalPosition(
            glm::vec3((1.0f / ppu) * (s * origin.x), (s * origin.y) * (1.0f / ppu), 0.0f));
    }
}

void Character::ExpandSprite(platform::SpriteDrawer& renderer, float baseScale)
{
    const glm::vec2 view = CharacterStage::Current().TopViewSize();
    const platform::Sprite* sprite = renderer.GetSprite().get();
    float f = 0.0f;
    // The longer side of the view decides, and the scale is even in both directions: a view of 10
    // x 20 with a sprite 500 pixels high gives 20 / 500 = 0.04, while a square or wide view is
    // matched by width. Testing the width and the sprite's size first rules out a division by
    // zero.
    if (sprite && sprite->PixelRect().Width > 0 && sprite->PixelRect().Height > 0 && view.x > 0.0f)
        f = (view.y / view.x > 1.0f) ? view.y / sprite->PixelRect().Height
                                     : view.x / sprite->PixelRect().Width;
    // Before the layout has reported the view, the size is (0, 0): the layer collapses to nothing
    // rather than showing at a wrong size, and the next placement fixes it.
    renderer.GetTransform().SetLocalScale(glm::vec3(f * baseScale));
}

void Character::SortLayers(int& sortingOrder)
{
    const int n = m_NumActiveLayers;
    // An exchange sort on purpose: it keeps the historical order of equal priorities that saved
    // photos were composed with.
    for (int i = 0; i < n; ++i)
        for (int j = i + 1; j < n; ++j)
            if (m_Layers[static_cast<size_t>(j)]->Priority < m_Layers[static_cast<size_t>(i)]->Priority)
                std::swap(m_Layers[static_cast<size_t>(i)], m_Layers[static_cast<size_t>(j)]);
    // `sortingOrder` is a running number that the caller passes on from character to character.
    // Starting at 10 with 5 layers, they take 10 to 14, the bubble takes 15 and lies above them,
    // and the caller gets 16 back.
    for (int i = 0; i < n; ++i)
        m_Layers[static_cast<size_t>(i)]->Renderer->SetSortingOrder(sortingOrder++);
    for (const auto& decoration : m_Decorations)
    {
        // Fixed orders are written after the numbering, so they win; the numbers those layers took
        // first remain used up.
        const DecorationCategory* category = decoration->Category();
        if (category && category->OverrideSortingOrder)
            for (ImageLayer* layer : decoration->Layers)
                layer->Renderer->SetSortingOrder(category->SortingOrder);
    }
    if (TextAttachment* attachment = m_TextAttachment.Get())
        attachment->SetSortingOrder(sortingOrder++);
}

// Masked decorations do not count, as their layers are inactive. When nothing shows, the result is
// INT_MIN and not 0, so a caller has to allow for that before doing arithmetic with it.
int Character::GetDecorationLayerSortingOrderMax() const
{
    int result = INT_MIN;
    for (const auto& decoration : m_Decorations)
    {
        const bool shows =
            std::any_of(decoration->Layers.begin(), decoration->Layers.end(),
                        [](ImageLayer* layer) { return layer->GetSceneObject().ActiveSelf(); });
        if (!shows)
            continue;
        for (ImageLayer* layer : decoration->Layers)
            result = std::max(result, layer->Renderer->SortingOrder());
    }
    return result;
}

// The box around all layers in use, in the character's own space, so that its position, rotation
// and scale drop out. Layers hidden by a mask are included. Without a single sprite, the box comes
// back inverted, with negative extents.
platform::Bounds Character::GetLocalBounds() const
{
    constexpr float Max = std::numeric_limits<float>::max();
    float minX = Max, minY = Max, maxX = -Max, maxY = -Max;
    const glm::mat4 worldToLocal = GetTransform().WorldToLocal();
    for (int i = 0; i < m_NumActiveLayers; ++i)
    {
        const ImageLayer& layer = *m_Layers[static_cast<size_t>(i)];
        const platform::SpriteDrawer* renderer = layer.Renderer;
        if (!renderer || !renderer->GetSprite())
            continue;
        platform::Bounds b = renderer->GetSprite()->LocalBounds();
        glm::vec3 bMin = b.Min(), bMax = b.Max();
        // The flip mirrors the drawing about the sprite's own zero, not the transform, so the box
        // has to be mirrored by hand: x from -1 to 3 becomes -3 to 1.
        if (renderer->FlipX())
        {
            const float x0 = -bMax.x, x1 = -bMin.x;
            bMin = glm::vec3(x0, bMin.y, 0.0f);
            bMax = glm::vec3(x1, bMax.y, 0.0f);
        }
        const glm::mat4 layerToLocal = worldToLocal * layer.GetTransform().LocalToWorld();
        // Two corners are enough because UpdateFlipState() only moves a layer and scales it evenly
        // within the character. A layer turned against the character would need all four.
        const glm::vec3 tMin = glm::vec3(layerToLocal * glm::vec4(bMin, 1.0f));
        const glm::vec3 tMax = glm::vec3(layerToLocal * glm::vec4(bMax, 1.0f));
        minX = std::min(minX, tMin.x);
        minY = std::min(minY, tMin.y);
        maxX = std::max(maxX, tMax.x);
        maxY = std::max(maxY, tMax.y);
    }
    platform::Bounds result;
    // Built from min and max directly: the empty box must stay exactly inverted, which the
    // centre/extents arithmetic would overflow.
    result.Center = glm::vec3((minX + maxX) * 0.5f, (minY + maxY) * 0.5f, 0.0f);
    result.Extents = glm::vec3(maxX * 0.5f - minX * 0.5f, maxY * 0.5f - minY * 0.5f, 0.0f);
    return result;
}

glm::vec2 Character::GetLocalPoint(const glm::vec3& worldPoint) const
{
    const glm::vec3 local = GetTransform().InverseTransformPoint(worldPoint);
    return glm::vec2(local.x, local.y);
}

void Character::SetRotation(float degrees)
{
    GetTransform().SetLocalRotation(glm::angleAxis(glm::radians(degrees), glm::vec3(0.0f, 0.0f, 1.0f)));
    m_RotationDegrees = degrees;
    // Read back from the transform rather than kept from the computed value, because CopyTo()
    // tests for exact equality and the transform may not store the value bit for bit.
    m_RotationSet = GetTransform().LocalRotation();
}

// Leaves the angle stored by SetRotation() as it is; the changed transform tells CopyTo() not to
// use it.
void Character::RotateBy(float degrees)
{
    platform::Transform& transform = GetTransform();
    transform.SetLocalRotation(transform.LocalRotation() *
                               glm::angleAxis(glm::radians(degrees), glm::vec3(0.0f, 0.0f, 1.0f)));
}

void Character::SetScale(float value)
{
    GetTransform().SetLocalScale(glm::vec3(value));
}

float Character::GetScale() const
{
    // The sign is dropped, so a negative scale reads back as positive; mirroring is kept in m_Flip
    // and not in the scale.
    return std::fabs(GetTransform().LocalScale().x);
}

// --- Text bubble -----------------------------------------------------------------------------------

void Character::SetAttachedText(std::optional<std::string> text)
{
    m_AttachedText = std::move(text);
    LayoutTextAttachment();
}

// Fits the text bubble into the first decoration, and does nothing unless that one is loaded and
// is a text container. It can therefore be called after any change of text, flip or decorations,
// even before loading has finished.
void Character::LayoutTextAttachment()
{
    if (m_Decorations.empty())
        return;
    DecorationData& first = *m_Decorations.front();
    if (!first.IsLoaded || !first.Asset->IsTextContainer)
        return;
    CharacterStage& stage = CharacterStage::Current();
    TextAttachment* attachment = m_TextAttachment.Get();
    if (!attachment)
    {
        if (!(attachment = stage.CreateTextAttachment()))
            return;
        m_TextAttachment = attachment;
        attachment->GetTransform().SetParent(&GetTransform(), false);
        if (platform::RectTransform* rect = attachment->RectTransform.Get())
            rect->SetPivot(glm::vec2(0.0f));
        stage.SortCharacters();
    }

    // An empty text is passed on as no override, just like one that was never set. The two differ
    // only in the font size below, where an unset text is measured by the placeholder.
    const bool hasText = m_AttachedText && !m_AttachedText->empty();
    const std::string placeholder = stage.TextPlaceholderText();
    attachment->SetPlaceholder(placeholder);
    attachment->OverrideText(hasText ? m_AttachedText : std::nullopt);

    const platform::Bounds bounds = GetLocalBounds();
    // Without a sprite there is no outline to fit the text into, and the bounds may be the
    // inverted empty box, which must not reach SetSize().
    if (first.Layers.empty() || !first.Layers.front()->Renderer->GetSprite())
        return;
    const platform::SpriteDrawer& renderer = *first.Layers.front()->Renderer;
    const platform::Sprite& sprite = *renderer.GetSprite();
    float left, bottom, right, top;
    if (first.Asset->IsTextAreaSizeUsedSpriteBounds)
    {
        const glm::vec4 border = sprite.Border();
        left = border.x;
        bottom = border.y;
        right = border.z;
        top = border.w;
        // A mirrored bubble carries its left border on the right: the text stays inside the
        // outline, whose two sides need not be alike (a tail, a spike).
        if (renderer.FlipX())
            std::swap(left, right);
    }
    else
    {
        const float w = sprite.PixelRect().Width, h = sprite.PixelRect().Height;
        const glm::vec2 area = first.Category() ? first.Category()->TextAreaSize : glm::vec2(0.0f);
        // Centres the text area in the sprite: a width of 300 with an area of 200 leaves a margin
        // of 50 on each side. An area wider than the sprite would give a negative margin, which
        // the clamp turns into 0.
        const float mx = std::clamp((w - area.x) * 0.5f, 0.0f, w);
        const float my = std::clamp((h - area.y) * 0.5f, 0.0f, h);
        left = right = mx;
        bottom = top = my;
    }
    const glm::vec3 min = bounds.Min();
    // The pivot was set to the lower left corner when the bubble was created, so this position is
    // that corner, and the size is what the margins leave: bounds 300 wide with 50 on each side
    // give 200.
    attachment->GetTransform().SetLocalPosition(glm::vec3(left + min.x, bottom + min.y, min.z));
    attachment->SetSize(glm::vec2(bounds.Size().x - (left + right), bounds.Size().y - (bottom + top)));
    if (!attachment->GetSceneObject().ActiveSelf())
        attachment->GetSceneObject().SetActive(true);

    // The font shrinks with the length the user sees, counted in UTF-16 units like the keyboard's
    // limit; an empty text counts as one character.
    const std::string& counted = m_AttachedText ? *m_AttachedText : placeholder;
    int count = 0;
    // In UTF-16 units an accented letter of two bytes counts as 1 and an emoji of four bytes as 2.
    // Text that is not valid UTF-8 is counted in bytes, because the conversion would throw on it.
    if (utf8::is_valid(counted.begin(), counted.end()))
        count = static_cast<int>(utf8::utf8to16(counted).size());
    else
        count = static_cast<int>(counted.size());
    count = std::clamp(count, 1, DecorationConstants::TextContainerCharacterLimit);
    // The first range that holds the count decides; if none does, the bubble keeps the font size
    // it had.
    for (const TextContainerFontData& entry : DecorationConstants::TextContainerFontDataTable())
        if (entry.CharacterCountRange.IsBetween(count))
        {
            attachment->SetFontSize(entry.FontSize);
            break;
        }
    attachment->SetTextColor(ToColor(first.Asset->TextColor));
}
