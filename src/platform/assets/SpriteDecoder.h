#pragma once
// Sprites from their bytes, on a worker: a sprite record (JSON: texture name, rect, pivot, pixels
// per unit, border) and its PNG become a texture ready to draw and the numbers for a Sprite, which
// only the frame thread makes. Every number is checked here, because the texture and sprite
// constructors assert on nonsense. Failures throw std::runtime_error with a readable message that
// names the key.
//
// ReadSpriteSource reads the record and the compressed bytes; MakeSprite checks the PNG's header
// against the record and makes a texture that decodes its pixels when first drawn (on the decode
// workers), so loading a catalogue costs its PNG bytes, not its pixels.

#include "platform/render/Rect.h"

#include <cstdint>
#include <functional>
#include <glm/glm.hpp>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace platform
{
class Texture2D;

using AssetBytes = std::vector<std::uint8_t>;
// Reads one named file of an asset's source (a bundle, or the resources folder). Any thread;
// throws std::runtime_error with a readable message.
using AssetReader = std::function<AssetBytes(std::string_view name)>;

struct SpriteSource
{
    Rect PixelRect;
    glm::vec2 Pivot{0.0f}; // normalised
    float PixelsPerUnit = 1.0f;
    glm::vec4 Border{0.0f};
    std::string TextureName;
    AssetBytes Png;
    // The PNG header's size; 0 when the header is unreadable (MakeSprite then fails).
    int Width = 0;
    int Height = 0;
};

// The largest texture a sprite may have. The app's content stays within 1280 x 1280; a few images
// at the decoder's own limit would keep gigabytes resident, so a larger one is refused unread.
inline constexpr std::uint64_t MaxSpriteTexturePixels = std::uint64_t(2048) * 2048;

SpriteSource ReadSpriteSource(const AssetReader& read, const std::string& recordName, const std::string& key);

// What a worker hands back for a sprite: its texture and the record's numbers.
struct DecodedSprite
{
    std::shared_ptr<Texture2D> Texture;
    Rect PixelRect;
    glm::vec2 Pivot{0.0f}; // normalised
    float PixelsPerUnit = 1.0f;
    glm::vec4 Border{0.0f};
};

// Consumes the source's PNG bytes: the texture keeps them, to decode its pixels when drawn, and
// again after they were let go while off screen.
DecodedSprite MakeSprite(SpriteSource& source, const std::string& key);
} // namespace platform
