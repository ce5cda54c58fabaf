/*
 * Runs the app or a window driver through the shell and measures how far two of its pictures
 * differ. A test takes an emptied folder from OutDir, passes it to a runner, then loads the
 * pictures left there and compares them with Changed. Failures inside Load and RunHeadless are
 * recorded without ending the test, so the caller carries on with what it gets back.
 */
#include "E2ESupport.h"

#include <algorithm>
#include <cstdlib>
#include <fmt/format.h>
#include <fstream>
#include <gtest/gtest.h>
#include <iterator>
#include <vector>

namespace e2e
{
fs::path OutDir(const std::string& name)
{
    const char* out = std::getenv("PAPERDOLL_TEST_OUT");
    const fs::path dir = (out ? fs::path(out) : fs::temp_directory_path()) / "e2e" / name;
    // Pictures of an earlier run must not pass for new ones; a second call with the same name
    // wipes the first call's results.
    fs::remove_all(dir);
    fs::create_directories(dir);
    return dir;
}

platform::png::Image Load(const fs::path& path)
{
    std::ifstream in(path, std::ios::binary);
    std::vector<uint8_t> bytes{std::istreambuf_iterator<char>(in), {}};
    platform::png::Image image;
    EXPECT_TRUE(platform::png::Decode(bytes, image)) << path;
    return image;
}

double Changed(const platform::png::Image& a, const platform::png::Image& b, int top, int bottom,
               int tolerance)
{
    if (a.Width != b.Width || a.Height != b.Height || a.Width == 0)
        return 1.0;
    size_t changed = 0, total = 0;
    for (int y = top; y < bottom && y < a.Height; ++y)
        for (int x = 0; x < a.Width; ++x)
        {
            // Four bytes a pixel: at width 540, x 3 and y 2 start at (1080 + 3) * 4 = 4332.
            const size_t at = (static_cast<size_t>(y) * a.Width + x) * 4;
            int worst = 0;
            // Alpha, the fourth byte, is not compared.
            for (int c = 0; c < 3; ++c)
                worst = std::max(worst, std::abs(int(a.Rgba[at + c]) - int(b.Rgba[at + c])));
            // Strictly above: with tolerance 24 a difference of 24 is unchanged, 25 counts.
            changed += worst > tolerance ? 1 : 0;
            ++total;
        }
    // An empty row range gives 0 instead of dividing by zero.
    return total ? double(changed) / double(total) : 0.0;
}

std::string Quoted(const fs::path& path)
{
    return "'" + path.string() + "'";
}

bool HasTool(const char* name)
{
    return std::system(fmt::format("command -v {} >/dev/null 2>&1", name).c_str()) == 0;
}

fs::path RunHeadless(const fs::path& dir, const std::string& script, const std::string& size)
{
    const std::string command =
        fmt::format("{} --headless --scene Startup --size {} --out {} --data-dir {} --share-dir {} "
                    "--content-root file://{} --script {} > {} 2>&1",
                    Quoted(PAPERDOLL_EXE), size, Quoted(dir), Quoted(dir / "data"), Quoted(dir / "shares"),
                    PAPERDOLL_CONTENT_ROOT, Quoted(fs::path(E2E_DIR) / script), Quoted(dir / "headless.log"));
    EXPECT_EQ(std::system(command.c_str()), 0) << command << "\nsee " << dir / "headless.log";
    return dir;
}

int RunUnderXvfb(const std::string& driver, const fs::path& dir)
{
    const std::string command =
        fmt::format("{} {} {} {} > {} 2>&1", Quoted(fs::path(E2E_DIR) / driver), Quoted(PAPERDOLL_EXE),
                    Quoted(PAPERDOLL_CONTENT_ROOT), Quoted(dir), Quoted(dir / "xvfb.log"));
    // A raw wait status, so callers compare it with 0.
    return std::system(command.c_str());
}
} // namespace e2e
