#pragma once
// What the end-to-end tests share: where their pictures go, running the executable headless with
// a script, and comparing its pictures.

#include "platform/render/PngCodec.h"

#include <filesystem>
#include <string>

namespace e2e
{
namespace fs = std::filesystem;

constexpr int TopView = 480; // rows of the top view at 540 x 960

// $PAPERDOLL_TEST_OUT/e2e/NAME (else under the temporary folder), emptied.
fs::path OutDir(const std::string& name);
// A PNG the app wrote; a test failure (and an empty image) when it cannot be decoded.
platform::png::Image Load(const fs::path& path);
// Share of the pixels in rows [top, bottom) whose largest channel difference is above
// `tolerance`; 1 when the sizes differ.
double Changed(const platform::png::Image& a, const platform::png::Image& b, int top, int bottom,
               int tolerance = 24);
// The path in single quotes, for a shell command.
std::string Quoted(const fs::path& path);
bool HasTool(const char* name);
// Runs the app headless at `size` with tests/e2e/SCRIPT into `dir` (pictures, data folder,
// headless.log); a test failure when it does not exit with 0. Returns `dir`.
fs::path RunHeadless(const fs::path& dir, const std::string& script, const std::string& size = "540x960");
// Runs the window driver tests/e2e/DRIVER PAPERDOLL CONTENT_ROOT DIR, which starts its own Xvfb
// (log: DIR/xvfb.log); its exit status.
int RunUnderXvfb(const std::string& driver, const fs::path& dir);
} // namespace e2e
