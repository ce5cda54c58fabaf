// The app as a user starts it, one process per iteration, against `--help` in the same run (the
// cost of starting the process and its libraries at all):
//   ColdStartToTitleFrame  fresh data and cache, headless, one frame: the title drawn.
//   StartToTitleButton     until the Start button shows (the title's start delay included).
//   StartThroughToDress    the same, then Start with every bundle cached, until the dress screen
//                          takes input and the process has ended.
//   DirectToDress          the shortcut past the title (--scene Startup) to the same point: the
//                          main scene's own share. StartThroughToDress minus this and the title's
//                          start delay (1 s) is what the title flow adds.

#include <benchmark/benchmark.h>
#include <cstdlib>
#include <filesystem>
#include <fmt/format.h>
#include <fstream>
#include <stdexcept>
#include <string>
#include <unistd.h>

namespace fs = std::filesystem;

namespace
{
const fs::path& Scratch()
{
    static const fs::path dir =
        fs::temp_directory_path() / ("paperdoll-startup-bench-" + std::to_string(::getpid()));
    return dir;
}

void Launch(const std::string& arguments, const fs::path& dir)
{
    const std::string command = fmt::format(
        "XDG_CACHE_HOME='{}' SDL_AUDIODRIVER=dummy '{}' {} --data-dir '{}' --content-root 'file://{}' "
        ">/dev/null 2>&1",
        (dir / "cache").string(), PAPERDOLL_EXE, arguments, (dir / "data").string(), PAPERDOLL_CONTENT_ROOT);
    if (std::system(command.c_str()) != 0)
        throw std::runtime_error("failed: " + command);
}

fs::path Script(const std::string& name, const std::string& text)
{
    fs::create_directories(Scratch());
    const fs::path path = Scratch() / name;
    std::ofstream(path) << text;
    return path;
}

// A data and cache directory that have been through one first run: USERDATA and every bundle.
const fs::path& Installed()
{
    static const fs::path dir = []
    {
        const fs::path installed = Scratch() / "installed";
        Launch(fmt::format("--headless --script '{}'",
                           Script("install.script", "1 wait active @StartButton 600\n+1 tap @StartButton\n"
                                                    "+0 wait active @DownloadConfirmDialog 1200\n"
                                                    "+1 tap @DownloadConfirmDialog/Panel/Yes\n"
                                                    "+0 wait ready 3000\n+1 quit\n")
                               .string()),
               installed);
        return installed;
    }();
    return dir;
}

void Help(benchmark::State& state)
{
    for (auto _ : state)
        Launch("--help", Scratch() / "help");
}

void ColdStartToTitleFrame(benchmark::State& state)
{
    const fs::path dir = Scratch() / "cold";
    for (auto _ : state)
    {
        state.PauseTiming();
        fs::remove_all(dir);
        state.ResumeTiming();
        Launch("--headless --frames 1", dir);
    }
}

void StartToTitleButton(benchmark::State& state)
{
    const fs::path script = Script("button.script", "1 wait active @StartButton 600\n+0 quit\n");
    const fs::path& dir = Installed();
    for (auto _ : state)
        Launch(fmt::format("--headless --script '{}'", script.string()), dir);
}

void StartThroughToDress(benchmark::State& state)
{
    const fs::path script = Script(
        "dress.script", "1 wait active @StartButton 600\n+0 tap @StartButton\n+0 wait ready 1200\n+0 quit\n");
    const fs::path& dir = Installed();
    for (auto _ : state)
        Launch(fmt::format("--headless --script '{}'", script.string()), dir);
}
void DirectToDress(benchmark::State& state)
{
    const fs::path script = Script("direct.script", "1 wait ready 1200\n+0 quit\n");
    const fs::path& dir = Installed();
    for (auto _ : state)
        Launch(fmt::format("--headless --scene Startup --script '{}'", script.string()), dir);
}
} // namespace

BENCHMARK(Help)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(ColdStartToTitleFrame)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(StartToTitleButton)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(5);
BENCHMARK(StartThroughToDress)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(5);
BENCHMARK(DirectToDress)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(5);
BENCHMARK_MAIN();
