/*
 * Turns a rendered surface into a gtest verdict by comparing it with a stored PNG. MatchesGolden
 * encodes the surface first, then either stores that PNG as the new golden or decodes the old one
 * and compares pixel by pixel. PixelAt supplies straight colours for the comparison, and Near uses
 * the same struct for single-pixel checks. Output files are written only when goldens are updated,
 * when no golden can be decoded or when pixels differ.
 */
#include "GoldenImage.h"

#include "platform/render/PngCodec.h"

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <vector>

namespace render_test
{
namespace
{
// Creates the directory as a side effect, so it is called only on the failing paths. Without the
// environment variable the system's temporary directory is used.
std::filesystem::path OutDir()
{
    const char* out = std::getenv("PAPERDOLL_TEST_OUT");
    std::filesystem::path dir = out ? out : std::filesystem::temp_directory_path() / "paperdoll-test-out";
    dir /= "render";
    std::filesystem::create_directories(dir);
    return dir;
}

void WriteFile(const std::filesystem::path& path, const std::vector<uint8_t>& bytes)
{
    std::ofstream file(path, std::ios::binary);
    file.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
}
} // namespace

Rgba PixelAt(const platform::Surface& surface, int x, int y)
{
    // Cairo may still hold pending drawing; the flush completes it before the memory is read
    // directly.
    cairo_surface_flush(surface.Get());
    const uint32_t p = surface.Row(y)[x];
    const int a = static_cast<int>(p >> 24);
    // Undoes premultiplication, with a / 2 added to round to nearest: a byte of 64 at alpha 128
    // gives (16320 + 64) / 128 = 128. Alpha 0 yields 0 instead of dividing by zero.
    auto un = [a](uint32_t c) { return a ? static_cast<int>((c * 255 + a / 2) / a) : 0; };
    return {un((p >> 16) & 0xFF), un((p >> 8) & 0xFF), un(p & 0xFF), a};
}

::testing::AssertionResult Near(Rgba actual, Rgba expected, int tolerance)
{
    if (std::abs(actual.R - expected.R) <= tolerance && std::abs(actual.G - expected.G) <= tolerance &&
        std::abs(actual.B - expected.B) <= tolerance && std::abs(actual.A - expected.A) <= tolerance)
        return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure()
           << "pixel (" << actual.R << ", " << actual.G << ", " << actual.B << ", " << actual.A
           << ") expected (" << expected.R << ", " << expected.G << ", " << expected.B << ", " << expected.A
           << ") within " << tolerance;
}

::testing::AssertionResult MatchesGolden(const std::string& name, const platform::Surface& actual,
                                         int tolerance)
{
    const std::filesystem::path golden = std::filesystem::path(PAPERDOLL_GOLDEN_DIR) / (name + ".png");
    const std::vector<uint8_t> actualPng = platform::png::EncodeSurface(actual, true);
    // Only the exact value "1" overwrites goldens; with any other value the comparison still runs.
    if (const char* update = std::getenv("PAPERDOLL_UPDATE_GOLDEN"); update && std::string(update) == "1")
    {
        WriteFile(golden, actualPng);
        return ::testing::AssertionSuccess() << "golden written";
    }
    std::ifstream file(golden, std::ios::binary);
    // The extra parentheses keep this from being parsed as a function declaration. A golden that
    // cannot be opened leaves the vector empty.
    const std::vector<uint8_t> bytes((std::istreambuf_iterator<char>(file)),
                                     std::istreambuf_iterator<char>());
    platform::png::Image expected;
    if (!platform::png::Decode(bytes, expected))
    {
        WriteFile(OutDir() / (name + ".actual.png"), actualPng);
        return ::testing::AssertionFailure()
               << "no readable golden " << golden << " (run with PAPERDOLL_UPDATE_GOLDEN=1 and look at it)";
    }
    // The loop below indexes the golden with the actual image's coordinates, so unequal sizes must
    // return first.
    if (expected.Width != actual.Width() || expected.Height != actual.Height())
        return ::testing::AssertionFailure() << "size " << actual.Width() << "x" << actual.Height()
                                             << ", golden " << expected.Width << "x" << expected.Height;
    int bad = 0, worst = 0;
    platform::Surface diff(actual.Width(), actual.Height());
    for (int y = 0; y < actual.Height(); ++y)
        for (int x = 0; x < actual.Width(); ++x)
        {
            const Rgba a = PixelAt(actual, x, y);
            const uint8_t* e = &expected.Rgba[(static_cast<size_t>(y) * expected.Width + x) * 4];
            // Colour channels of (nearly) transparent pixels carry no meaning; compare premultiplied.
            const int d =
                std::max({std::abs(a.R * a.A - e[0] * e[3]) / 255, std::abs(a.G * a.A - e[1] * e[3]) / 255,
                          std::abs(a.B * a.A - e[2] * e[3]) / 255, std::abs(a.A - e[3])});
            // Example: red 255 at alpha 2 against a fully transparent golden pixel gives 510 / 255
            // = 2, which passes a tolerance of 2 although the straight reds differ by 255.
            worst = std::max(worst, d);
            if (d > tolerance)
            {
                ++bad;
                diff.Row(y)[x] = 0xFFFFFFFFu;
            }
            else
                diff.Row(y)[x] = platform::PremultipliedPixel(a.R / 4, a.G / 4, a.B / 4, 255);
        }
    // The rows were written directly, so the surface is marked before the encoder reads it.
    diff.MarkDirty();
    if (bad == 0)
        return ::testing::AssertionSuccess();
    const std::filesystem::path dir = OutDir();
    WriteFile(dir / (name + ".actual.png"), actualPng);
    WriteFile(dir / (name + ".diff.png"), platform::png::EncodeSurface(diff, false));
    return ::testing::AssertionFailure() << bad << " pixels differ from golden " << name << " by up to "
                                         << worst << "; actual and diff written to " << dir;
}
} // namespace render_test
