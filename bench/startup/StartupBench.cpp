// The app as a user starts it, one process per iteration:
//   BM_Help                   `--help`: starting the process and its libraries at all; the
//                             baseline of the cold start.
//   BM_ColdStartToTitleFrame  fresh data and cache, headless, one frame: the title drawn (budget
//                             100 ms); the baseline of the title flow.
//   BM_TitleToDress           with every bundle cached and USERDATA saved: from the last tap on
//                             the title (closing the web version's offer after Start) to the
//                             dress screen taking input (budget 150 ms). Timed inside the
//                             run, between two script signals, so process start and exit and the
//                             title's start delay are not in it.
//   BM_DirectToDress          the shortcut past the title (--scene Startup) to the same point,
//                             timed like BM_TitleToDress from the first frame: the main scene's
//                             own share of the title flow.
//   BM_StartupWorkToDress     the CPU (user + system, every thread) of a whole start straight to
//                             the dress screen taking input, then quitting: the work of a start,
//                             not a number of frames (budget 200 ms); cpu_ms, against --help's.
// Headless runs are paced at 60 frames a second, as a window is, so every figure inside a run is
// in whole frames.

#include <benchmark/benchmark.h>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fmt/format.h>
#include <fstream>
#include <stdexcept>
#include <string>
#include <sys/resource.h>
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
                                                    "+0 wait active @AppAdDialog 3000\n"
                                                    "+1 tap @AppAdDialog/Panel/No\n"
                                                    "+0 wait ready 3000\n+1 quit\n")
                               .string()),
               installed);
        return installed;
    }();
    return dir;
}

// CPU time (user + system) of every child process waited for so far, in milliseconds.
double ChildrenCpuMs()
{
    rusage usage{};
    getrusage(RUSAGE_CHILDREN, &usage);
    const auto ms = [](const timeval& t) { return double(t.tv_sec) * 1e3 + double(t.tv_usec) / 1e3; };
    return ms(usage.ru_utime) + ms(usage.ru_stime);
}

// Runs `script` (which writes the signals `from` and `to`) and returns the time between them.
double SignalledSeconds(const std::string& arguments, const fs::path& script, const fs::path& dir,
                        const char* from, const char* to)
{
    const fs::path out = dir / "signals";
    fs::remove_all(out);
    Launch(fmt::format("--headless --out '{}' --script '{}' {}", out.string(), script.string(), arguments),
           dir);
    const auto start = fs::last_write_time(out / from);
    const auto end = fs::last_write_time(out / to);
    return std::chrono::duration<double>(end - start).count();
}

void BM_Help(benchmark::State& state)
{
    const double before = ChildrenCpuMs();
    for (auto _ : state)
        Launch("--help", Scratch() / "help");
    state.counters["cpu_ms"] = (ChildrenCpuMs() - before) / double(state.iterations());
}

void BM_ColdStartToTitleFrame(benchmark::State& state)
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

void BM_TitleToDress(benchmark::State& state)
{
    // Every start from the title offers the web version first: timed from its closing, the last
    // tap before the dress screen.
    const fs::path script = Script("dress.script", "1 wait active @StartButton 600\n+0 tap @StartButton\n"
                                                   "+0 wait active @AppAdDialog 1200\n+1 wait settled\n"
                                                   "+0 tap @AppAdDialog/Panel/No\n+0 signal tapped\n"
                                                   "+0 wait ready 1200\n+0 signal dressed\n+0 quit\n");
    const fs::path& dir = Installed();
    for (auto _ : state)
        state.SetIterationTime(SignalledSeconds("", script, dir, "tapped", "dressed"));
}

void BM_DirectToDress(benchmark::State& state)
{
    const fs::path script =
        Script("direct.script", "1 signal first\n+0 wait ready 1200\n+0 signal dressed\n+0 quit\n");
    const fs::path& dir = Installed();
    for (auto _ : state)
        state.SetIterationTime(SignalledSeconds("--scene Startup", script, dir, "first", "dressed"));
}
void BM_StartupWorkToDress(benchmark::State& state)
{
    const fs::path script = Script("ready.script", "1 wait ready 1200\n+0 quit\n");
    const fs::path& dir = Installed();
    const double before = ChildrenCpuMs();
    for (auto _ : state)
        Launch(fmt::format("--headless --scene Startup --script '{}'", script.string()), dir);
    state.counters["cpu_ms"] = (ChildrenCpuMs() - before) / double(state.iterations());
}
} // namespace

BENCHMARK(BM_Help)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_ColdStartToTitleFrame)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_TitleToDress)->Unit(benchmark::kMillisecond)->UseManualTime()->Iterations(5)->Repetitions(3);
BENCHMARK(BM_DirectToDress)->Unit(benchmark::kMillisecond)->UseManualTime()->Iterations(5)->Repetitions(3);
BENCHMARK(BM_StartupWorkToDress)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(5)->Repetitions(3);
int main(int argc, char** argv)
{
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    // The installed copy holds the whole content; each run makes its own.
    std::error_code ignored;
    fs::remove_all(Scratch(), ignored);
    return 0;
}
