/*
 * Turns a sprite's JSON record and PNG bytes into checked numbers and a drawable texture, in two
 * steps that share a SpriteSource. ReadSpriteSource validates the record, then fetches the PNG it
 * names and notes the size in its header. MakeSprite needs that filled source: it holds the rect
 * against the real size, then moves the PNG into the texture. A bad value stops either step with a
 * std::runtime_error naming the key.
 */
#include "platform/assets/SpriteDecoder.h"

#include "platform/assets/ContentCatalog.h"
#include "platform/render/PngCodec.h"
#include "platform/render/Texture2D.h"

#include <algorithm>
#include <fmt/format.h>
#include <nlohmann/json.hpp>
#include <stdexcept>

namespace platform
{
namespace
{
// A missing field throws the JSON library's own exception from at(), which ReadSpriteSource
// rewords; a short array or a non-number throws the runtime_error here. A Rect of [0, 0, 64] thus
// fails at index 3.
float Number(const nlohmann::json& record, const char* field, size_t index, std::string_view key)
{
    const auto& array = record.at(field);
    if (!array.is_array() || index >= array.size() || !array[index].is_number())
        throw std::runtime_error(fmt::format("sprite '{}': field {} is not an array of numbers", key, field));
    return array[index].get<float>();
}
} // namespace

SpriteSource ReadSpriteSource(const AssetReader& read, const std::string& recordName, const std::string& key)
{
    const AssetBytes recordBytes = read(recordName);
    nlohmann::json record;
    try
    {
        record = nlohmann::json::parse(recordBytes.begin(), recordBytes.end());
    }
    catch (const nlohmann::json::exception& e)
    {
        throw std::runtime_error(fmt::format("sprite '{}': the record is not JSON ({})", key, e.what()));
    }
    if (!record.is_object() || !record.contains("Texture") || !record["Texture"].is_string())
        throw std::runtime_error(fmt::format("sprite '{}': the record names no texture", key));
    SpriteSource out;
    out.TextureName = record["Texture"].get<std::string>();
    // The name is data from the record and goes to the reader below, so it is vetted first.
    if (!ContentCatalog::IsSafeEntryName(out.TextureName))
        throw std::runtime_error(
            fmt::format("sprite '{}': refused the unsafe texture name '{}'", key, out.TextureName));
    try
    {
        out.PixelRect = Rect(Number(record, "Rect", 0, key), Number(record, "Rect", 1, key),
                             Number(record, "Rect", 2, key), Number(record, "Rect", 3, key));
        const glm::vec2 pivotPixels(Number(record, "Pivot", 0, key), Number(record, "Pivot", 1, key));
        out.PixelsPerUnit = record.value("PixelsPerUnit", 1.0f);
        if (record.contains("Border"))
            out.Border = glm::vec4(Number(record, "Border", 0, key), Number(record, "Border", 1, key),
                                   Number(record, "Border", 2, key), Number(record, "Border", 3, key));
        // Must come before the division below, which would otherwise divide by zero. A pivot of
        // 32, 8 in a 64 x 32 rect becomes 0.5, 0.25.
        if (out.PixelRect.Width <= 0.0f || out.PixelRect.Height <= 0.0f)
            throw std::runtime_error(fmt::format("sprite '{}': the rect is empty", key));
        out.Pivot = pivotPixels / out.PixelRect.Size();
    }
    catch (const nlohmann::json::exception& e)
    {
        throw std::runtime_error(fmt::format("sprite '{}': broken record ({})", key, e.what()));
    }
    // Negated so that a NaN would fail too.
    if (!(out.PixelsPerUnit > 0.0f))
        throw std::runtime_error(fmt::format("sprite '{}': pixels per unit must be positive", key));

    out.Png = read(out.TextureName);
    int width = 0, height = 0;
    if (png::ReadSize(out.Png, width, height))
    {
        // Widened before multiplying, since the product of two large ints could overflow. 4096 x
        // 1024 gives 4194304, exactly the limit, and passes; 4096 x 1025 does not.
        const std::uint64_t pixels = std::uint64_t(width) * std::uint64_t(height);
        if (pixels > MaxSpriteTexturePixels)
            throw std::runtime_error(fmt::format(
                "sprite '{}': its {}x{} texture '{}' has more than the {} pixels a sprite may have", key,
                width, height, out.TextureName, MaxSpriteTexturePixels));
        out.Width = width;
        out.Height = height;
    }
    return out;
}

DecodedSprite MakeSprite(SpriteSource& source, const std::string& key)
{
    if (source.Width <= 0 || source.Height <= 0)
        throw std::runtime_error(
            fmt::format("sprite '{}': '{}' is not a readable PNG", key, source.TextureName));
    // The codec accepts any shape up to its pixel budget; textures refuse sides beyond 16384 (an
    // assert), so a long thin hostile image must stop here.
    constexpr int MaxTextureSide = 16384;
    // A 32768 x 128 image has 4194304 pixels, so it passes the limit in ReadSpriteSource and is
    // stopped only here.
    if (source.Width > MaxTextureSide || source.Height > MaxTextureSide)
        throw std::runtime_error(
            fmt::format("sprite '{}': its {}x{} texture is larger than {} pixels on a side", key,
                        source.Width, source.Height, MaxTextureSide));
    const Rect& r = source.PixelRect;
    // Touching the far edge is allowed: XMax may equal the width.
    if (r.X < 0 || r.Y < 0 || r.XMax() > float(source.Width) || r.YMax() > float(source.Height))
        throw std::runtime_error(fmt::format("sprite '{}': the rect lies outside its {}x{} texture", key,
                                             source.Width, source.Height));
    DecodedSprite out;
    out.PixelRect = source.PixelRect;
    out.Pivot = source.Pivot;
    out.PixelsPerUnit = source.PixelsPerUnit;
    out.Border = source.Border;
    // The PNG stays (a twentieth of the pixels, typically); the pixels come when drawn.
    out.Texture = Texture2D::FromPngWhenDrawn(std::move(source.Png), source.Width, source.Height);
    // Leaves the vector empty whatever the move did; Width and Height stay set, so a source is
    // good for one call only.
    source.Png = {};
    return out;
}
} // namespace platform
