// libFuzzer target for the reader of shared pictures, which the app runs on any file a user drops
// on its window or names with --open. Every input either opens as a recipe or is refused with a
// reason, without a crash, a leak, a hang or an exception escaping. A recipe that opens must write
// back into a picture that opens to the same bytes, so a picture this build shares always reopens.
//
// Mutated PNGs rarely keep their chunk CRCs, so each input is also read as the recipe's own bytes
// inside a sound picture: that half reaches the record reader with every input.
//
// A short run is part of CTest in the clang fuzz build (fuzz_recipe_short). The long run:
//
//   cmake --preset fuzz && cmake --build --preset fuzz --target fuzz_recipe
//   mkdir -p build/fuzz/corpus-recipe
//   build/fuzz/tests/fuzz/fuzz_recipe build/fuzz/corpus-recipe tests/fuzz/corpus/recipe \
//       -max_total_time=600 -max_len=65536 -malloc_limit_mb=256

#include "data/ShareRecipe.h"
#include "platform/device/Log.h"
#include "platform/render/PngCodec.h"

#include <cstdio>
#include <cstdlib>
#include <span>

namespace
{
void Require(bool condition, const char* what)
{
    if (!condition)
    {
        std::fprintf(stderr, "fuzz_recipe: %s\n", what);
        std::abort();
    }
}
} // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    platform::Log().set_level(spdlog::level::off); // libpng's complaint about every broken input
    return 0;
}

namespace
{
std::vector<std::uint8_t> Picture(const std::string& recipeText)
{
    const std::uint8_t pixel[3] = {0, 0, 0};
    const platform::png::Text text{ShareRecipe::PngKeyword, recipeText, true};
    return platform::png::Encode(pixel, 3, 1, 1, 3, {}, std::span<const platform::png::Text>(&text, 1));
}

void Check(std::span<const std::uint8_t> file)
{
    const ShareRecipeReadResult read = ShareRecipe::FromPng(file);
    Require(read.Recipe.has_value() == (read.Error == ShareRecipe::Failure::None),
            "a result and its reason disagree");
    if (!read.Recipe)
    {
        Require(!read.Detail.empty(), "a refusal without a reason");
        return;
    }
    const std::vector<std::uint8_t> bytes = read.Recipe->Bytes();
    const ShareRecipeReadResult again = ShareRecipe::FromPng(Picture(read.Recipe->ToText()));
    Require(again.Recipe.has_value(), "a recipe written back does not open");
    Require(again.Recipe->Bytes() == bytes, "a recipe written back opens to other bytes");
}

// Base64 written out here, so the reader's decoding is checked against an encoder of its own.
std::string Base64(std::span<const std::uint8_t> bytes)
{
    static const char* alphabet = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";
    std::string text;
    for (std::size_t i = 0; i < bytes.size(); i += 3)
    {
        std::uint32_t n = std::uint32_t(bytes[i]) << 16;
        if (i + 1 < bytes.size())
            n |= std::uint32_t(bytes[i + 1]) << 8;
        if (i + 2 < bytes.size())
            n |= bytes[i + 2];
        text += alphabet[(n >> 18) & 63];
        text += alphabet[(n >> 12) & 63];
        text += i + 1 < bytes.size() ? alphabet[(n >> 6) & 63] : '=';
        text += i + 2 < bytes.size() ? alphabet[n & 63] : '=';
    }
    return text;
}
} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const std::span<const std::uint8_t> input(data, size);
    Check(input);
    if (size > 0)
        Check(Picture(Base64(input)));
    return 0;
}
