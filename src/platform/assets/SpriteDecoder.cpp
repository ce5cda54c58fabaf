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
        if (out.PixelRect.Width <= 0.0f || out.PixelRect.Height <= 0.0f)
            throw std::runtime_error(fmt::format("sprite '{}': the rect is empty", key));
        out.Pivot = pivotPixels / out.PixelRect.Size();
    }
    catch (const nlohmann::json::exception& e)
    {
        throw std::runtime_error(fmt::format("sprite '{}': broken record ({})", key, e.what()));
    }
    if (!(out.PixelsPerUnit > 0.0f))
        throw std::runtime_error(fmt::format("sprite '{}': pixels per unit must be positive", key));

    out.Png = read(out.TextureName);
    int width = 0, height = 0;
    if (png::ReadSize(out.Png, width, height))
    {
        const std::uint64_t pixels = std::uint64_t(width) * std::uint64_t(height);
        if (pixels > MaxSpriteTexturePixels)
            throw std::runtime_error(fmt::format(
                "sprite '{}': its {}x{} texture '{}' has more than the {} pixels a sprite may have", key,
                width, height, out.TextureName, MaxSpriteTexturePixels));
        out.DecodeBytes = pixels * DecodeBytesPerPixel;
    }
    return out;
}

DecodedSprite DecodeSprite(SpriteSource& source, const std::string& key)
{
    png::Image image;
    const bool decoded = png::Decode(source.Png, image);
    if (!decoded)
        throw std::runtime_error(
            fmt::format("sprite '{}': '{}' is not a readable PNG", key, source.TextureName));
    // The codec accepts any shape up to its pixel budget; textures refuse sides beyond 16384 (an
    // assert), so a long thin hostile image must stop here.
    constexpr int MaxTextureSide = 16384;
    if (image.Width > MaxTextureSide || image.Height > MaxTextureSide)
        throw std::runtime_error(
            fmt::format("sprite '{}': its {}x{} texture is larger than {} pixels on a side", key, image.Width,
                        image.Height, MaxTextureSide));
    const Rect& r = source.PixelRect;
    if (r.X < 0 || r.Y < 0 || r.XMax() > float(image.Width) || r.YMax() > float(image.Height))
        throw std::runtime_error(fmt::format("sprite '{}': the rect lies outside its {}x{} texture", key,
                                             image.Width, image.Height));
    // PNG rows run top to bottom, texture rows bottom to top: flip in place (no second buffer).
    const size_t stride = size_t(image.Width) * 4;
    for (int top = 0, bottom = image.Height - 1; top < bottom; ++top, --bottom)
        std::swap_ranges(image.Rgba.begin() + std::ptrdiff_t(size_t(top) * stride),
                         image.Rgba.begin() + std::ptrdiff_t(size_t(top + 1) * stride),
                         image.Rgba.begin() + std::ptrdiff_t(size_t(bottom) * stride));
    DecodedSprite out;
    out.PixelRect = source.PixelRect;
    out.Pivot = source.Pivot;
    out.PixelsPerUnit = source.PixelsPerUnit;
    out.Border = source.Border;
    out.Texture = std::make_shared<Texture2D>(image.Width, image.Height, TextureFormat::RGBA32);
    // Adopted, not copied: the decoded rows become the texture's CPU copy, which Apply then drops
    // once the drawable pixels exist (sprites draw from those; two copies would double the memory).
    out.Texture->AdoptRawTextureData(std::move(image.Rgba));
    out.Texture->Apply(false, true);
    // The PNG stays (a twentieth of the pixels, typically) so the pixels can go while off screen.
    out.Texture->KeepAsPng(std::move(source.Png));
    source.Png = {};
    return out;
}
} // namespace platform
