#pragma once
// The main configuration: every tunable value of the app, the catalogues and the colour tables. It
// is authored content, loaded under the address key "APPDATA" and read-only at run time. The
// defaults are those of a newly created asset.

#include "core/ColorTable.h"
#include "core/DecorationCatalog.h"
#include "core/DecorationLayers.h"

#include <cstdint>
#include <glm/vec2.hpp>
#include <glm/vec4.hpp>
#include <memory>
#include <string>
#include <vector>

namespace platform
{
class Material;
}
struct DecorationAsset;
struct DecorationCategory;

struct AppDataSet
{
    int32_t Version = 1;
    std::string AndroidReviewURL;
    std::vector<int32_t> AppReviewConditions{1, 20, 40};
    glm::vec4 BaseHairColor{0.0f};
    glm::vec4 BaseSkinColor{0.0f};
    ColorTable HairColors;
    ColorTable SkinColors;
    std::string DefaultHairColorID;
    std::string DefaultSkinColorID;
    std::vector<const DecorationAsset*> DefaultCharacterAssets;
    float DefaultCharacterScale = 0.5f;
    float FullscreenRenderScale = 2.0f;
    float MinItemScale = 0.4f;
    float MaxItemScale = 2.0f;
    glm::ivec2 CharacterShareResolution{640, 895};
    glm::ivec2 PhotoShareResolution{640, 640};
    float RenderScale = 2.0f;
    float CharacterShareOrthographicSizeOffset = -150.0f;
    int32_t CharacterSlotThumbnailWidth = 256;
    int32_t CharacterSlotThumbnailHeight = 512;
    float CharacterSlotThumbnailScale = 1.0f;
    uint32_t CharacterThumbnailCullingMask = 1;
    int32_t PhotoSlotThumbnailWidth = 256;
    int32_t PhotoSlotThumbnailHeight = 256;
    float PhotoSlotThumbnailScale = 1.0f;
    uint32_t PhotoThumbnailCullingMask = 1;
    int32_t MaxCharacterSlots = 100;
    int32_t MaxPhotoSlots = 100;
    // Depth of both undo histories; 0 leaves it to the application component's own setting.
    int32_t MaxUndoCount = 0;
    // The deepest history the app allocates, whatever the configuration asks for: every record
    // slot is allocated up front.
    static constexpr int32_t MaxUndoLimit = 1000;
    glm::vec4 DefaultBackgroundColor{0.75f, 0.75f, 0.75f, 1.0f};
    glm::vec4 PhotoModeOutsideBackgroundColor{0.5f, 0.5f, 0.5f, 1.0f};
    std::shared_ptr<platform::Material> DefaultMaterial;
    DecorationLayers ImageLayers;
    const DecorationCatalog* DressCatalog = nullptr;
    std::vector<const DecorationCategory*> HairCategories;
    std::vector<const DecorationCategory*> SkinCategories;
    const DecorationCategory* PhotoCharacterCategory = nullptr;
    const DecorationCatalog* PhotoAssetCatalog = nullptr;
    const DecorationCategory* DefaultPhotoAssetCategory = nullptr;
    int32_t MaxPhotoItems = 20;
    int32_t MaxPhotoAvatars = 8;
    float OutsideMoveAmount = 0.8f;
    float TapTimeSeconds = 0.1f;

    const std::string& AppReviewURL() const { return AndroidReviewURL; }

    // The dressing catalogue first, then the photo catalogue; null for an unknown or empty GUID.
    const DecorationAsset* FindItem(const std::string& guid) const;
};
