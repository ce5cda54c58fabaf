#pragma once
// One figure or photo prop on stage, drawn from catalogue decorations. Each decoration's images
// become sprite layers (child objects named "Sprite"). Sprites arrive asynchronously; the character
// applies every finished decoration together once none of its requests is outstanding, so an outfit
// never shows half-loaded, and a replaced decoration stays visible until its successor is applied.
//
// Appearance is recomputed, not kept: tint, visibility, flip, scale and position of a layer are set
// when its decoration is applied and again on the calls that change them. Sorting orders change
// only in SortLayers, which the stage's draw-order pass runs.
//
// The character reaches the application through CharacterStage::Current() (configuration, sprite
// loading, the shared sort request, the bubble pool). Frame thread only.

#include "character/SpriteRequest.h"
#include "character/TextAttachment.h"
#include "core/DecorationAsset.h"
#include "core/DecorationCategory.h"
#include "platform/render/Bounds.h"
#include "platform/render/SpriteDrawer.h"
#include "platform/scene/Component.h"

#include <glm/gtc/quaternion.hpp>
#include <glm/vec2.hpp>
#include <glm/vec3.hpp>
#include <memory>
#include <optional>
#include <string>
#include <vector>

struct CharacterData;

class Character final : public platform::Component
{
public:
    // A sprite layer: the renderer on a child object and the key it sorts by.
    class ImageLayer final : public platform::Component
    {
    public:
        platform::SpriteDrawer* Renderer = nullptr; // on the same object
        int Priority = 0;                           // layer index * 256 + ordinal within the image set
    };

    // One requested image. Dropping the request releases it.
    struct ImageRef
    {
        const DecorationImage* Image = nullptr;
        std::unique_ptr<SpriteRequest> Request;
        int Priority = 0;
    };

    // One decoration worn by the character.
    struct DecorationData
    {
        const DecorationAsset* Asset = nullptr;
        int VariantIndex = 0;
        std::vector<ImageRef> ImageRefs; // in image-set order, then image order
        bool IsLoaded = false;           // every request has finished
        bool IsMasked = false;           // hidden by another decoration's HideCategories
        bool IsFlipped = false;          // mirrored on its own
        std::vector<ImageLayer*> Layers; // one per arrived sprite, in request order; empty until applied

        const DecorationCategory* Category() const { return Asset ? Asset->Category : nullptr; }
        void UpdateVisibility();
    };

    Character() = default;
    Character(const Character&) = delete;
    ~Character() override;

    // A new object named "Character" at the scene root with an empty character.
    static Character& Create();
    static Character& Create(const CharacterData& data, bool sync);

    // Replaces everything by a record's content; with `sync` the sprites are waited for and the
    // whole figure is applied before returning. Unknown GUIDs are skipped.
    void Load(const CharacterData& data, bool sync);
    // Writes the character into a record, reusing the record's decoration list. Decorations still
    // loading are included.
    void CopyTo(CharacterData& dest) const;

    // Adds a decoration, or replaces the category's one once the new one has loaded. The same asset
    // with the same variant is ignored (whatever `flip`).
    void AddDecoration(const DecorationAsset& asset, int variantIndex, bool flip);
    // Removes the first decoration of the category, if any, and re-applies hiding.
    void RemoveDecoration(const DecorationCategory* category);
    void ClearDecorations();
    const DecorationAsset* GetDecoration(const DecorationCategory* category, int& variantIndex) const;
    const DecorationAsset* GetDecoration(const DecorationCategory* category, int& variantIndex,
                                         bool& flipped) const;
    int GetAssets(std::vector<const DecorationAsset*>& result) const;
    // Some decoration has not finished loading.
    bool IsLoading() const;
    // Written by every character's per-frame step (the last one in a frame wins) and cleared when a
    // character leaves use, so a character taken off stage mid-load never leaves it stuck.
    static bool IsLoadingCharacter() { return s_IsLoadingCharacter; }
    // The roster takes the character out of use: the bubble goes back to the pool and its text is
    // forgotten.
    void OnRemove();

    // Colours (IDs of the hair and skin tables); setting re-tints every decoration.
    const std::string& HairColor() const { return m_HairColor; }
    void SetHairColor(std::string id);
    const std::string& SkinColor() const { return m_SkinColor; }
    void SetSkinColor(std::string id);

    bool GetFlip() const { return m_Flip; }
    void SetFlip(bool flip);
    // Inverts the first decoration of the category's own flip; returns the new value (false, and
    // nothing changes, without such a decoration).
    bool FlipCategory(const DecorationCategory* category);
    bool TryGetFlipCategory(const DecorationCategory* category, bool& flip) const;

    // Numbers the in-use layers by priority from `sortingOrder` upward (fixed orders overridden
    // afterwards), then the bubble text; advances the shared counter.
    void SortLayers(int& sortingOrder);
    // The highest sorting order among the layers of decorations that show at least one layer;
    // INT_MIN when nothing shows.
    int GetDecorationLayerSortingOrderMax() const;
    // The box around every in-use layer (hidden ones included) in the character's local space;
    // inverted (min +max float, max -max float) without layers.
    platform::Bounds GetLocalBounds() const;

    glm::vec2 GetLocalPoint(const glm::vec3& worldPoint) const;
    void SetRotation(float degrees);
    void RotateBy(float degrees);
    void SetScale(float value);
    float GetScale() const;
    // A dressed figure (more than one decoration) rather than a single prop.
    bool IsAvatar() const { return m_Decorations.size() > 1; }

    void SetAttachedText(std::optional<std::string> text);
    const std::optional<std::string>& GetAttachedText() const { return m_AttachedText; }
    TextAttachment* GetTextAttachment() const { return m_TextAttachment.Get(); }

    // Read-only views for the stage and tests.
    const std::vector<std::unique_ptr<DecorationData>>& Decorations() const { return m_Decorations; }
    int NumActiveLayers() const { return m_NumActiveLayers; }
    ImageLayer& LayerAt(int index) const { return *m_Layers[static_cast<size_t>(index)]; }

protected:
    void OnUpdate() override;
    void OnDisable() override;
    void OnDestroy() override;

private:
    bool ProcessLoading(bool loadImmediately);
    void OnDecorationLoad(DecorationData& decoration);
    ImageLayer& AddLayer();
    void RemoveLayer(ImageLayer& layer);
    void RemoveDecoration(DecorationData& decoration);
    void UpdateColors(const DecorationData* target);
    void UpdateMasks();
    void UpdateFlipState(DecorationData& decoration);
    void ExpandSprite(platform::SpriteDrawer& renderer, float baseScale);
    void LayoutTextAttachment();
    DecorationData* FirstOfCategory(const DecorationCategory* category) const;

    static inline bool s_IsLoadingCharacter = false;

    // Children of this character's object: they live exactly as long as it does.
    std::vector<ImageLayer*> m_Layers;
    int m_NumActiveLayers = 0;
    std::vector<std::unique_ptr<DecorationData>> m_Decorations; // oldest first
    std::vector<ImageRef> m_TempImages;                         // scratch, reused
    std::string m_HairColor;
    std::string m_SkinColor;
    bool m_Flip = false;
    // The angle SetRotation was last given and the rotation it made: while the transform still
    // holds that rotation, the record gets the angle back exactly, so a record that goes through
    // the stage and back (a slot, a reopened picture) keeps its bytes instead of drifting by the
    // quaternion's rounding each time.
    float m_RotationDegrees = 0.0f;
    glm::quat m_RotationSet{1.0f, 0.0f, 0.0f, 0.0f};
    std::optional<std::string> m_AttachedText;
    platform::Ref<TextAttachment> m_TextAttachment;   // a pooled bubble parented here while attached
    std::vector<DecorationData*> m_LoadedDecorations; // finished, waiting to be applied together
};
