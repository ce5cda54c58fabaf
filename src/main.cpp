// The paperdoll executable: parses the command line, sets up the platform and runs a host.

#include "app/AppSubsystem.h"
#include "app/ConfigurationAssets.h"
#include "core/PreloadedData.h"
#include "data/UserDataManager.h"
#include "platform/assets/AssetService.h"
#include "platform/audio/AudioDevice.h"
#include "platform/demo/TestScene.h"
#include "platform/demo/UIDemoScene.h"
#include "platform/device/DataFolderLock.h"
#include "platform/device/FileHandOver.h"
#include "platform/device/FileOpenRequests.h"
#include "platform/device/Log.h"
#include "platform/device/Paths.h"
#include "platform/device/Share.h"
#include "platform/host/WindowHost.h"
#include "platform/host/headless/HeadlessHost.h"
#include "platform/render/Renderer.h"
#include "platform/render/Screen.h"
#include "platform/scene/Engine.h"
#include "platform/scene/MainThreadQueue.h"
#include "platform/scene/SceneObject.h"
#include "platform/text/LocalizationService.h"
#include "platform/ui/InputScript.h"
#include "scenes/AppWiring.h"
#include "scenes/MainScene.h"
#include "scenes/TitleScene.h"
#include "scenes/UIScene.h"
#include "startup/DepotData.h"
#include "startup/StartupScene.h"
#include "ui/LoadingIndicator.h"

#include <CLI/CLI.hpp>
#if defined(__GLIBC__)
#include <malloc.h>
#endif
#include <algorithm>
#include <cmath>
#include <cstdio>
#include <deque>
#include <filesystem>
#include <fstream>
#include <limits>
#include <memory>
#include <optional>
#include <string>
#include <utility>

namespace
{
// The exit status of a run that found another one open on its data folder.
constexpr int DataFolderTakenExit = 3;

struct Options
{
    bool Headless = false;
    uint64_t Frames = 0;
    std::string OutDir;
    std::string DataDir;
    std::string ShareDir;
    std::string ContentRoot;
    std::string Script;
    std::string Locale;
    std::string Size = "540x960";
    std::string Screenshot;
    std::string FrameLog;
    std::string Scene = "Title";
    std::string Open;
    bool OpenGiven = false;    // --open, with or without a file (a menu launch passes it bare)
    int Width = 0, Height = 0; // from Size
};

// "WIDTHxHEIGHT" with both parts positive; false for anything else.
bool ParseSize(const std::string& text, int& width, int& height)
{
    const size_t x = text.find('x');
    if (x == std::string::npos)
        return false;
    try
    {
        size_t used = 0;
        width = std::stoi(text.substr(0, x), &used);
        if (used != x)
            return false;
        height = std::stoi(text.substr(x + 1), &used);
        if (used != text.size() - x - 1)
            return false;
    }
    catch (const std::exception&)
    {
        return false;
    }
    return width > 0 && height > 0 && width <= 8192 && height <= 8192;
}

// A script's signal: the file NAME in the output directory, holding the named object's centre in
// window points. Written whole under another name and renamed, so a driver polling for it never
// reads half of it.
void WriteSignal(const std::filesystem::path& dir, const std::string& name, std::optional<glm::vec2> at)
{
    std::error_code error;
    std::filesystem::create_directories(dir, error);
    const std::filesystem::path target = dir / name;
    const std::filesystem::path partial = dir / (name + ".partial");
    {
        std::ofstream out(partial, std::ios::trunc);
        if (at)
        {
            // Screen points are pixels from the bottom-left; window points count from the top-left.
            const float density = std::max(platform::Screen::Density(), 1e-3f);
            out << static_cast<int>(std::lround(at->x / density)) << " "
                << static_cast<int>(
                       std::lround((static_cast<float>(platform::Screen::Height()) - at->y) / density))
                << "\n";
        }
    }
    std::filesystem::rename(partial, target, error);
    if (error)
        platform::Log().error("script signal {} could not be written: {}", target.string(), error.message());
}

constexpr const char* Summary = "dress up characters and compose photos";
// Broken where --help should break it; the manual page flows it again.
constexpr const char* Description =
    "Dress a character from layered, tinted decorations, compose characters, props and speech\n"
    "bubbles on a square photo, keep them in save slots and share them as PNG pictures that reopen\n"
    "as the character or photo they show. With no options it opens its window at the title; an\n"
    "installed Paperdoll reads the content installed with it and needs no server.";

// Where the files of a run live, for --help and the manual page alike.
constexpr std::pair<const char*, const char*> FileLocations[] = {
    {"$XDG_DATA_HOME/paperdoll (~/.local/share/paperdoll)",
     "USERDATA (characters, photos, settings), SESSION (the work in progress) and the slot thumbnails; "
     "--data-dir instead"},
    {"$XDG_CACHE_HOME/paperdoll (~/.cache/paperdoll)", "the downloaded content"},
    {"<pictures folder>/Paperdoll", "shared images; --share-dir instead"},
    {"<prefix>/share/paperdoll", "the built-in resources and the content installed with the program"},
};

// What a value of an option completes to in the shell; options not listed take no file or choice.
constexpr std::pair<const char*, const char*> Choices[] = {
    {"--scene", "Title Startup UIDemo RenderTest"},
    {"--locale", "en ja"},
};

std::string FilesHelp()
{
    std::string text = "Files:\n";
    for (const auto& [where, what] : FileLocations)
        text += std::string("  ") + where + "\n      " + what + "\n";
    return text;
}

// Text for roff: backslashes and dashes escaped, and no line starting with a control character.
std::string Roff(const std::string& text)
{
    std::string out;
    bool lineStart = true;
    for (const char c : text)
    {
        if (lineStart && (c == '.' || c == '\''))
            out += "\\&";
        if (c == '\\')
            out += "\\e";
        else if (c == '-')
            out += "\\-";
        else
            out += c;
        lineStart = c == '\n';
    }
    return out;
}

std::string ValueName(const CLI::Option& option)
{
    return option.get_type_size_max() == 0 ? std::string() : option.get_type_name();
}

// The manual page, from the same option definitions and texts as --help.
std::string ManualPage(const CLI::App& cli, const std::string& scriptFormat)
{
    std::string page = ".TH PAPERDOLL 1 \"\" \"Paperdoll " PAPERDOLL_VERSION "\" \"User Commands\"\n";
    page += ".SH NAME\npaperdoll \\- " + Roff(Summary) + "\n";
    page += ".SH SYNOPSIS\n.B paperdoll\n[\\fIOPTIONS\\fR]\n";
    page += ".SH DESCRIPTION\n" + Roff(Description) + "\n";
    page += ".SH OPTIONS\n";
    for (const CLI::Option* option : cli.get_options())
    {
        if (option->get_group().empty())
            continue;
        page += ".TP\n\\fB" + Roff(option->get_name(false, true)) + "\\fR";
        if (const std::string value = ValueName(*option); !value.empty())
            page += " \\fI" + Roff(value) + "\\fR";
        page += "\n" + Roff(option->get_description()) + "\n";
    }
    page += ".SH INPUT SCRIPTS\n.nf\n" + Roff(scriptFormat) + "\n.fi\n";
    page += ".SH FILES\n";
    for (const auto& [where, what] : FileLocations)
        page += ".TP\n.I " + Roff(where) + "\n" + Roff(what) + "\n";
    return page;
}

// A bash completion script for the same options: option names, directories, files or choices.
std::string BashCompletion(const CLI::App& cli)
{
    std::string names, directories, files, none;
    std::string choices;
    for (const CLI::Option* option : cli.get_options())
    {
        if (option->get_group().empty())
            continue;
        for (const std::string& name : option->get_lnames())
        {
            const std::string flag = "--" + name;
            names += (names.empty() ? "" : " ") + flag;
            const std::string value = ValueName(*option);
            const auto choice = std::find_if(std::begin(Choices), std::end(Choices),
                                             [&](const auto& entry) { return flag == entry.first; });
            std::string& list = choice != std::end(Choices) ? choices
                                : value == "DIR"            ? directories
                                : value == "FILE"           ? files
                                                            : none;
            if (choice != std::end(Choices))
                list += "        " + flag + ") COMPREPLY=($(compgen -W \"" + choice->second +
                        "\" -- \"$cur\")); return ;;\n";
            else if (!value.empty())
                list += (list.empty() ? "" : "|") + flag;
        }
    }
    std::string script = "# bash completion for paperdoll, generated from its options\n"
                         "_paperdoll()\n{\n"
                         "    local cur=\"${COMP_WORDS[COMP_CWORD]}\" prev=\"${COMP_WORDS[COMP_CWORD-1]}\"\n"
                         "    case \"$prev\" in\n";
    if (!directories.empty())
        script += "        " + directories + ") COMPREPLY=($(compgen -d -- \"$cur\")); return ;;\n";
    if (!files.empty())
        script += "        " + files + ") COMPREPLY=($(compgen -f -- \"$cur\")); return ;;\n";
    script += choices;
    if (!none.empty())
        script += "        " + none + ") return ;;\n";
    script += "    esac\n"
              "    COMPREPLY=($(compgen -W \"" +
              names +
              "\" -- \"$cur\"))\n"
              "}\n"
              "complete -o filenames -F _paperdoll paperdoll\n";
    return script;
}

// Fills `options` from the command line; a value when the program should exit with it instead of
// running (--help, a malformed option).
std::optional<int> ParseCommandLine(int argc, char** argv, Options& options)
{
    CLI::App cli{std::string("Paperdoll: ") + Summary + "\n\n" + Description + "\n"};
    cli.set_version_flag("--version", std::string("paperdoll ") + PAPERDOLL_VERSION);
    cli.add_flag("--headless", options.Headless, "run with no window");
    cli.add_option("--frames", options.Frames,
                   "stop after N frames (0: run until closed; headless default 60)")
        ->type_name("N");
    cli.add_option("--out", options.OutDir,
                   "write the last frame (and frames a script marks) as PNG into DIR")
        ->type_name("DIR");
    cli.add_option(
           "--data-dir", options.DataDir,
           "the persistent data directory (USERDATA, thumbnails); one run at a time uses it, a second "
           "one exits with status 3")
        ->type_name("DIR");
    cli.add_option("--share-dir", options.ShareDir,
                   "where shared images go, instead of <pictures folder>/Paperdoll")
        ->type_name("DIR");
    cli.add_option("--content-root", options.ContentRoot,
                   "content root URL or directory, instead of the settings' (an installed program's "
                   "default is the content installed with it)")
        ->type_name("URL");
    cli.add_option(
           "--script", options.Script,
           "input script: taps on named controls, keys, resizes and waits for conditions; format below")
        ->type_name("FILE");
    const std::string scriptFormat = platform::InputScript::FormatHelp();
    cli.footer(std::string("Input script format (--script):\n") + scriptFormat + "\n" + FilesHelp());
    cli.add_option("--locale", options.Locale, "the locale, instead of the system's (en, ja)")
        ->type_name("CODE");
    cli.add_option("--size", options.Size, "window or frame size in logical pixels, WIDTHxHEIGHT")
        ->type_name("WxH");
    cli.add_option("--scene", options.Scene,
                   "the first scene: Title (the app), Startup (straight to the main scene with the content "
                   "as it is), UIDemo (the UI toolkit's controls) or RenderTest")
        ->type_name("NAME");
    // A desktop launcher passes "--open %f", which is a bare --open when started from the menu.
    CLI::Option* open =
        cli.add_option("--open", options.Open,
                       "a picture shared from the app: reopen the character or photo it shows, as an unsaved "
                       "edit, once the main scene has loaded; when a Paperdoll is already open on the data "
                       "folder, it is handed the file (and comes to the front) and this start exits")
            ->type_name("FILE")
            ->expected(0, 1);
    cli.add_option("--screenshot", options.Screenshot,
                   "window: write what the window shows as PNG when it stops")
        ->type_name("FILE");
    cli.add_option("--frame-log", options.FrameLog,
                   "write one line per frame into FILE: its number, start time and the milliseconds of "
                   "its phases (input, update, late update, layout, render, end of frame, present) and "
                   "of the whole frame, tab-separated under a header line")
        ->type_name("FILE");
    // The build writes the manual page and the shell completion with this (not listed in --help).
    std::string generate;
    cli.add_option("--generate", generate)->group("")->check(CLI::IsMember({"man", "bash-completion"}));
    try
    {
        cli.parse(argc, argv);
    }
    catch (const CLI::ParseError& error)
    {
        return cli.exit(error);
    }
    options.OpenGiven = open->count() > 0;
    if (!generate.empty())
    {
        std::fputs((generate == "man" ? ManualPage(cli, scriptFormat) : BashCompletion(cli)).c_str(), stdout);
        return 0;
    }
    if (!ParseSize(options.Size, options.Width, options.Height))
    {
        platform::Log().error("--size {}: expected WIDTHxHEIGHT, for example 540x960", options.Size);
        return 2;
    }
    return std::nullopt;
}

// The app's scenes and the developer scenes; false when `first` is none of them.
bool RegisterScenes(const std::string& first)
{
    startup::RegisterStartupScene();
    scenes::RegisterTitleScene();
    scenes::RegisterMainScene();
    scenes::RegisterUIScene();
    // Developer scenes: the platform's own demonstrations, reachable with --scene.
    platform::RegisterUIDemoScene();
    platform::SceneManager::Register("RenderTest",
                                     [](platform::Scene&) { platform::BuildRenderTestScene(); });
    if (platform::SceneManager::IsRegistered(first))
        return true;
    platform::Log().error("--scene {}: no such scene (Title, Startup, UIDemo, RenderTest)", first);
    return false;
}

// The content-delivery settings for the run, registered until the returned registration ends; the
// built-in ones are read here, once, before anything asks for the content root.
[[nodiscard]] platform::ServiceRegistration UseContentRoot(platform::AssetService& assets,
                                                           const std::string& contentRoot)
{
    DepotData settings = DepotData::LoadBuiltIn(assets);
    if (!contentRoot.empty())
    {
        // A folder given as a plain path is served the way the built default is: as a file:// URL.
        settings.contentRoot =
            contentRoot.find("://") == std::string::npos
                ? "file://" + std::filesystem::absolute(contentRoot).lexically_normal().string()
                : contentRoot;
    }
    platform::ServiceRegistration registration = DepotData::SetCurrent(std::move(settings));
    assets.SetContentRoot(DepotData::DownloadURL());
    platform::Log().info("content root: {}", platform::RedactUrl(assets.ContentRoot()));
    return registration;
}

// The assets needed from the first screen on (error dialog, critical error text, sounds) load with
// the app and stay loaded for the whole run: the caller keeps the handle, since releasing it frees
// the data and with it every dialog that asks PreloadedData::Current() for its template.
platform::AssetHandle<PreloadedData> LoadPreloadedData(platform::AssetService& assets)
{
    auto preloaded = assets.LoadAssetAsync<PreloadedData>("PreloadedData");
    if (preloaded.WaitForCompletion() == platform::AssetStatus::Succeeded && preloaded.Result())
        preloaded.Result()->OnLoaded();
    else
        platform::Log().error("PreloadedData could not be loaded: {}", preloaded.Error());
    return preloaded;
}

// The open window, for a file another start hands over (frame thread).
platform::WindowHost* g_Window = nullptr;

// Another start was asked to open a file while this run holds the data folder: it hands the file
// over (and exits 0 with a line saying so) instead of refusing. None when no run listens.
std::optional<int> HandOverToOpenRun(const std::string& file)
{
    const std::filesystem::path folder = platform::DataDirectory();
    const std::filesystem::path path =
        file.empty() ? std::filesystem::path() : std::filesystem::absolute(file);
    std::string why;
    if (!platform::FileHandOver::Send(folder, path, &why))
    {
        platform::Log().warn("{} could not be handed to the Paperdoll already open: {}",
                             path.empty() ? std::string("The request") : path.string(), why);
        return std::nullopt;
    }
    if (path.empty())
        std::printf("paperdoll: the Paperdoll already open on %s was brought to the front\n", folder.c_str());
    else
        std::printf("paperdoll: handed %s to the Paperdoll already open on %s\n", path.c_str(),
                    folder.c_str());
    return 0;
}

// Files later starts hand over arrive on the listener's thread and go to the frame thread, which
// opens them as it would a dropped file and brings the window forward.
std::unique_ptr<platform::FileHandOver> ListenForHandOvers()
{
    std::string why;
    auto listener = platform::FileHandOver::Listen(
        platform::DataDirectory(),
        [](const std::filesystem::path& path)
        {
            platform::MainThreadQueue::Instance().Post(
                [path]
                {
                    platform::Log().info("hand-over: {}", path.empty() ? "come to the front" : path.string());
                    if (!path.empty())
                        platform::RequestFileOpen(path);
                    if (g_Window)
                        g_Window->Raise();
                });
        },
        &why);
    if (!listener)
        platform::Log().warn("{}; files another start is asked to open will not reach this run", why);
    return listener;
}

// "wait ready": the first screen the user works in has entered its mode, the character's content
// has loaded, and no loading indicator stands in front of it (it lingers a moment).
[[nodiscard]] platform::ServiceRegistration RegisterReadyCondition()
{
    return platform::InputScript::RegisterCondition(
        "ready",
        []
        {
            const AppSubsystem* app = AppSubsystem::Current();
            const LoadingIndicator* loading = LoadingIndicator::Current();
            return platform::SceneManager::IsLoaded("Main") && app && app->CurrentMode() &&
                   !app->Stage().IsCharacterLoading() &&
                   !(loading && (loading->IsVisible() || loading->IsLoading()));
        });
}

// A window's key presses for "wait key", queued until a wait takes them; the script's key source
// for as long as this lives.
class WindowKeys
{
public:
    WindowKeys()
    {
        m_Registration = platform::InputScript::SetKeySource(
            [this]() -> std::optional<platform::InputScript::PressedKey>
            {
                if (m_Keys.empty())
                    return std::nullopt;
                platform::InputScript::PressedKey key = std::move(m_Keys.front());
                m_Keys.pop_front();
                return key;
            });
    }
    WindowKeys(const WindowKeys&) = delete;
    WindowKeys& operator=(const WindowKeys&) = delete;

    void Push(platform::Input::Key key, const std::string& character) { m_Keys.push_back({key, character}); }

private:
    std::deque<platform::InputScript::PressedKey> m_Keys;
    platform::ServiceRegistration m_Registration; // ended first: the source reads m_Keys
};

// Runs the app in a window until it closes; nothing when no window could be opened.
std::optional<int> RunInWindow(platform::Engine& engine, const Options& options,
                               std::optional<platform::InputScript>& script, WindowKeys& keys)
{
    const std::unique_ptr<platform::WindowHost> host = platform::MakeWindowHost(engine);
    platform::WindowHost& window = *host;
    // Only a script waits for keys; without one nothing would take them from the queue.
    if (script)
        window.SetKeyListener([&keys](platform::Input::Key key, const std::string& character)
                              { keys.Push(key, character); });
    // "wait click": a mouse button released in the window, each wait taking one, so a driver
    // outside the app (xdotool) and the script take turns.
    // The condition reads this frame's locals, so it ends with them on every way out.
    uint64_t clicksTaken = 0;
    const platform::ServiceRegistration clickCondition =
        platform::InputScript::RegisterCondition("click",
                                                 [&window, &clicksTaken]
                                                 {
                                                     if (clicksTaken >= window.ButtonReleases())
                                                         return false;
                                                     ++clicksTaken;
                                                     return true;
                                                 });
    if (script)
    {
        const std::filesystem::path out = options.OutDir.empty() ? "." : options.OutDir;
        script->SetCaptureHandler(
            [&window, out](uint64_t frame, const std::string& name)
            {
                window.MarkFrameForScreenshot(
                    frame, out / ((name.empty() ? "frame-" + std::to_string(frame) : name) + ".png"));
            });
        script->SetResizeHandler([&window](int w, int h) { window.ResizeWindow(w, h); });
        script->SetRealTimeLimits(true);
        script->SetSignalHandler([out](const std::string& name, std::optional<glm::vec2> at)
                                 { WriteSignal(out, name, at); });
    }
    platform::WindowHost::Options windowOptions;
    windowOptions.LogicalWidth = options.Width;
    windowOptions.LogicalHeight = options.Height;
    windowOptions.Frames = options.Frames;
    windowOptions.Screenshot = options.Screenshot;
    windowOptions.FrameLog = options.FrameLog;
    if (!window.Open(windowOptions))
        return std::nullopt;
    platform::SceneManager::LoadScene(options.Scene);
    g_Window = &window;
    const uint64_t frames = window.Run();
    g_Window = nullptr;
    platform::Log().info("window closed after {} frames", frames);
    return script && script->Failed() ? 1 : 0;
}

int RunHeadless(platform::Engine& engine, const Options& options,
                std::optional<platform::InputScript>& script)
{
    platform::SceneManager::LoadScene(options.Scene);
    platform::HeadlessHost host(engine);
    platform::HeadlessHost::Options run;
    run.Frames = options.Frames ? options.Frames : 60;
    if (script)
    {
        script->SetCaptureHandler([&host](uint64_t frame, const std::string& name)
                                  { host.MarkFrameForCapture(frame, name); });
        // Drivers outside the app (a test's content server) take their turn on these, as in a window.
        if (!options.OutDir.empty())
            script->SetSignalHandler([out = std::filesystem::path(options.OutDir)](
                                         const std::string& name, std::optional<glm::vec2> at)
                                     { WriteSignal(out, name, at); });
        // A script's quit ends the run there, before a --frames limit but not cut by the default;
        // a script that waits ends itself one frame after its last line.
        if (script->QuitFrame())
            run.Frames = options.Frames ? std::min(run.Frames, *script->QuitFrame()) : *script->QuitFrame();
        else if (script->HasWaits())
            run.Frames = options.Frames ? options.Frames : std::numeric_limits<uint64_t>::max();
        else if (!options.Frames)
            run.Frames = std::max<uint64_t>(run.Frames, script->LastFrame() + 1);
    }
    run.OutDir = options.OutDir;
    run.FrameLog = options.FrameLog;
    run.RealTime = true;
    const uint64_t frames = host.Run(run);
    platform::Log().info("ran {} frames headless", frames);
    for (const auto& written : host.WrittenFrames())
        platform::Log().info("frame written: {}", written.string());
    if (script && script->Failed())
        return 1;
    if (script && script->HasWaits() && !script->Finished())
    {
        platform::Log().error("the input script did not finish in {} frames", frames);
        return 1;
    }
    return 0;
}
} // namespace

int main(int argc, char** argv)
{
#if defined(__GLIBC__)
    // Fixed thresholds instead of glibc's adaptive ones: once a few multi-megabyte sprites had been
    // freed, the adaptive threshold served every later image from the arenas of the decode and tile
    // threads, which then kept tens of megabytes of freed pixels resident for good. Images now come
    // from mmap and go back whole when freed.
    mallopt(M_MMAP_THRESHOLD, 128 * 1024);
    mallopt(M_TRIM_THRESHOLD, 128 * 1024);
#endif
    Options options;
    if (const std::optional<int> exit = ParseCommandLine(argc, argv, options))
        return *exit;
    if (!options.DataDir.empty())
        platform::SetDataDirectory(options.DataDir);
    platform::ServiceRegistration shareFolder;
    if (!options.ShareDir.empty())
        shareFolder = platform::OverrideShareFolder(options.ShareDir);
    // Held until main returns. A second run on the same folder would keep its own copy of the user
    // data and overwrite this one's saves, so it stops here, before it has read or written anything.
    std::string lockRefused;
    const std::optional<platform::DataFolderLock> dataFolderLock =
        platform::DataFolderLock::TryAcquire(platform::DataDirectory(), &lockRefused);
    if (!dataFolderLock)
    {
        if (platform::DataFolderLock::IsHeldByAnother(platform::DataDirectory()))
        {
            if (options.OpenGiven)
                if (const std::optional<int> handed = HandOverToOpenRun(options.Open))
                    return *handed;
            platform::Log().error("{}",
                                  platform::DataFolderLock::HeldByAnotherMessage(platform::DataDirectory()));
            return DataFolderTakenExit;
        }
        // A folder where no lock file can be made (read-only, full) cannot take saves either; the
        // run goes on so that what is there can still be looked at.
        platform::Log().warn("{}; running without the data folder lock", lockRefused);
    }
    // Declared after the lock, so it goes first: only the lock's holder may have the socket.
    const std::unique_ptr<platform::FileHandOver> handOver =
        dataFolderLock ? ListenForHandOvers() : std::unique_ptr<platform::FileHandOver>();
    // The run's user data; the file is read when the title first asks for it, under the lock.
    UserDataManager userData;
    if (!RegisterScenes(options.Scene))
        return 2;
    // Taken by the main scene when it is ready, as a file dropped on the window would be.
    if (!options.Open.empty())
        platform::RequestFileOpen(std::filesystem::absolute(options.Open));

    // Declared first so it is destroyed last: scene objects release their asset handles into it
    // when the engine goes, and the renderer leaves before the engine.
    platform::AssetService assets;
    platform::Engine engine;
    // Opening a device takes up to a tenth of a second: on a worker, so no frame waits for it.
    // Nobody hears a run with no window: no device is looked for (and none complains).
    if (options.Headless)
        platform::AudioDevice::Instance().UseDummyOutput();
    platform::AudioDevice::Instance().OpenInBackground();
    platform::Renderer::Settings renderSettings;
    // Headless frames are written to files: the same script gives the same pictures, so no copy
    // arrives from a worker at a moment that depends on the machine.
    renderSettings.ResampleInBackground = !options.Headless;
    platform::Renderer renderer(renderSettings);
    platform::Screen::SetSize(options.Width, options.Height);
    app::RegisterConfigurationTypes(assets);
    const platform::ServiceRegistration depotData = UseContentRoot(assets, options.ContentRoot);

    auto& localization = platform::LocalizationService::Current();
    if (!options.Locale.empty())
        localization.SetLocale(options.Locale);
    localization.Initialize();
    // The critical-error dialog, the dialog templates and sound, before the first scene loads (the
    // sound subsystem appears with it).
    const AppWiring wiring;
    const platform::AssetHandle<PreloadedData> preloaded = LoadPreloadedData(assets);

    const platform::ServiceRegistration readyCondition = RegisterReadyCondition();
    // "wait opened": each wait takes one file taken from outside (--open, a drop, a hand-over).
    unsigned long long openedWaits = 0;
    const platform::ServiceRegistration openedCondition =
        platform::InputScript::RegisterCondition("opened",
                                                 [&openedWaits]
                                                 {
                                                     if (platform::FileOpenRequestsTaken() <= openedWaits)
                                                         return false;
                                                     ++openedWaits;
                                                     return true;
                                                 });
    // A window run answers "wait click" and "wait key" (headless scripts are refused them); until
    // the window host counts clicks, no click has come.
    std::optional<WindowKeys> windowKeys;
    platform::ServiceRegistration noClicksYet;
    if (!options.Headless)
    {
        noClicksYet = platform::InputScript::RegisterCondition("click", [] { return false; });
        windowKeys.emplace();
    }
    std::optional<platform::InputScript> script;
    if (!options.Script.empty())
    {
        std::string error;
        script = platform::InputScript::Load(options.Script, error);
        if (!script)
        {
            platform::Log().error("{}", error);
            return 2;
        }
        script->Attach();
    }

    if (!options.Headless)
    {
        if (const std::optional<int> status = RunInWindow(engine, options, script, *windowKeys))
            return *status;
        windowKeys.reset();
        platform::Log().warn("no window could be opened; running headless");
    }
    return RunHeadless(engine, options, script);
}
