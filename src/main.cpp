// The paperdoll executable: parses the command line, sets up the platform and runs a host.

#include "platform/device/Log.h"
#include "platform/device/Paths.h"
#include "platform/host/headless/HeadlessHost.h"
#include "platform/scene/Engine.h"
#include "platform/scene/SceneObject.h"

#include <CLI/CLI.hpp>

#include <filesystem>
#include <string>

namespace
{
struct Options
{
    bool Headless = false;
    uint64_t Frames = 0;
    std::string OutDir;
    std::string DataDir;
    std::string ContentRoot;
    std::string Script;
    std::string Locale;
    std::string Size = "540x960";
};

// Until the app's scenes exist: a start-up scene whose one component reports the frames it saw.
class StartupProbe : public platform::Component
{
protected:
    void OnStart() override { platform::Log().info("start-up scene running"); }
    void OnUpdate() override { ++m_Frames; }
    void OnDestroy() override { platform::Log().info("start-up scene ran {} frames", m_Frames); }

private:
    uint64_t m_Frames = 0;
};

void RegisterScenes()
{
    platform::SceneManager::Register("Startup", [](platform::Scene&) {
        platform::SceneObject::Create("StartupProbe").AddComponent<StartupProbe>();
    });
}
} // namespace

int main(int argc, char** argv)
{
    Options options;
    CLI::App cli{"Paperdoll: dress up characters and compose photos"};
    cli.add_flag("--headless", options.Headless, "run with no window");
    cli.add_option("--frames", options.Frames, "stop after N frames (0: run until closed; headless default 60)");
    cli.add_option("--out", options.OutDir, "write the last frame (and frames a script marks) as PNG into DIR");
    cli.add_option("--data-dir", options.DataDir, "the persistent data directory (USERDATA, thumbnails)");
    cli.add_option("--content-root", options.ContentRoot, "content root URL or directory, instead of the settings'");
    cli.add_option("--script", options.Script, "headless input script (pointer and key events at frame numbers)");
    cli.add_option("--locale", options.Locale, "the locale, instead of the system's (en, ja)");
    cli.add_option("--size", options.Size, "window or frame size in logical pixels, WIDTHxHEIGHT");
    CLI11_PARSE(cli, argc, argv);

    if (!options.DataDir.empty())
        platform::SetDataDirectory(options.DataDir);

    RegisterScenes();
    platform::Engine engine;
    platform::SceneManager::LoadScene("Startup");

    if (!options.Headless)
        platform::Log().info("no window host yet; running headless");

    platform::HeadlessHost host(engine);
    const uint64_t frames = host.Run({options.Frames ? options.Frames : 60, 1.0f / 60.0f});
    platform::Log().info("ran {} frames headless", frames);
    return 0;
}
