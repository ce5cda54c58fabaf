// Peak and settled resident memory of the app: (a) the bare process (--help), (b) the dress screen
// and (c) the full photo screen (eight characters, twenty props, a background), each run as its own
// process with a script that signals once the screen has settled. Not a timing benchmark: it starts
// the paperdoll executable, waits for the signal, reads /proc/PID/status (VmHWM, VmRSS, RssAnon,
// RssFile) and stops the app. Headless by default; --window runs the app in a window on $DISPLAY
// (bench/memory/window-rss.sh does that under Xvfb).
//
//   build/release/bench/memory/memory_probe [--window] [--runs N] [--exe PATH] [--content-root DIR]

#include <algorithm>
#include <chrono>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fmt/format.h>
#include <fstream>
#include <map>
#include <optional>
#include <string>
#include <sys/resource.h>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>
#include <vector>

namespace
{
namespace fs = std::filesystem;

struct Figures
{
    double PeakMiB = 0, SettledMiB = 0, AnonMiB = 0, FileMiB = 0;
};

// The kB fields of /proc/PID/status that matter here; empty when the process is gone.
std::map<std::string, double> Status(pid_t pid)
{
    std::map<std::string, double> fields;
    std::ifstream in(fmt::format("/proc/{}/status", pid));
    std::string line;
    while (std::getline(in, line))
        for (const char* name : {"VmHWM", "VmRSS", "RssAnon", "RssFile"})
            if (line.rfind(std::string(name) + ":", 0) == 0)
                fields[name] = std::strtod(line.c_str() + std::strlen(name) + 1, nullptr) / 1024.0;
    return fields;
}

// Starts `exe` with `args`, its output into `log`.
pid_t Start(const std::string& exe, const std::vector<std::string>& args, const fs::path& log)
{
    std::vector<char*> argv;
    argv.push_back(const_cast<char*>(exe.c_str()));
    for (const std::string& arg : args)
        argv.push_back(const_cast<char*>(arg.c_str()));
    argv.push_back(nullptr);
    const pid_t pid = fork();
    if (pid == 0)
    {
        if (FILE* out = std::fopen(log.c_str(), "w"))
        {
            dup2(fileno(out), STDOUT_FILENO);
            dup2(fileno(out), STDERR_FILENO);
        }
        execv(exe.c_str(), argv.data());
        _exit(127);
    }
    return pid;
}

// The bare process: it exits by itself; its peak is all there is.
std::optional<Figures> Bare(const std::string& exe, const fs::path& work)
{
    const pid_t pid = Start(exe, {"--help"}, work / "bare.log");
    int status = 0;
    rusage usage{};
    if (pid < 0 || wait4(pid, &status, 0, &usage) != pid || !WIFEXITED(status) || WEXITSTATUS(status) != 0)
        return std::nullopt;
    Figures figures;
    figures.PeakMiB = figures.SettledMiB = double(usage.ru_maxrss) / 1024.0;
    return figures;
}

// A screen: the app with `script`, read when the script's "settled" signal appears.
std::optional<Figures> Screen(const std::string& exe, const std::string& contentRoot, const fs::path& script,
                              bool window, const fs::path& work)
{
    fs::remove_all(work);
    fs::create_directories(work);
    std::vector<std::string> args{"--scene",        "Startup",
                                  "--size",         "540x960",
                                  "--data-dir",     (work / "data").string(),
                                  "--share-dir",    (work / "shared").string(),
                                  "--content-root", "file://" + contentRoot,
                                  "--script",       script.string(),
                                  "--out",          work.string()};
    if (!window)
        args.insert(args.begin(), "--headless");
    const pid_t pid = Start(exe, args, work / "app.log");
    if (pid < 0)
        return std::nullopt;
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::minutes(3);
    std::optional<Figures> figures;
    while (std::chrono::steady_clock::now() < deadline)
    {
        int status = 0;
        if (waitpid(pid, &status, WNOHANG) == pid)
            return std::nullopt; // ended before it settled: the script failed (see app.log)
        if (fs::exists(work / "settled"))
        {
            const auto fields = Status(pid);
            if (fields.count("VmRSS"))
                figures = Figures{fields.at("VmHWM"), fields.at("VmRSS"), fields.at("RssAnon"),
                                  fields.at("RssFile")};
            break;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    kill(pid, SIGKILL);
    waitpid(pid, nullptr, 0);
    return figures;
}

double Median(std::vector<double> values)
{
    std::sort(values.begin(), values.end());
    return values.empty() ? 0.0 : values[values.size() / 2];
}
} // namespace

int main(int argc, char** argv)
{
    bool window = false;
    int runs = 1;
    std::string exe = PAPERDOLL_EXE, contentRoot = PAPERDOLL_CONTENT_ROOT;
    for (int i = 1; i < argc; ++i)
    {
        const std::string arg = argv[i];
        if (arg == "--window")
            window = true;
        else if (arg == "--runs" && i + 1 < argc)
            runs = std::max(1, std::atoi(argv[++i]));
        else if (arg == "--exe" && i + 1 < argc)
            exe = argv[++i];
        else if (arg == "--content-root" && i + 1 < argc)
            contentRoot = argv[++i];
        else
        {
            std::fprintf(stderr, "usage: %s [--window] [--runs N] [--exe PATH] [--content-root DIR]\n",
                         argv[0]);
            return 2;
        }
    }
    const fs::path work = fs::temp_directory_path() / fmt::format("paperdoll-memory-{}", getpid());
    fs::create_directories(work);

    struct Case
    {
        const char* Name;
        const char* Script; // none: the bare process
    };
    const Case cases[] = {{"bare process (--help)", nullptr},
                          {"dress screen", "dress.script"},
                          {"photo screen, full", "photo.script"}};
    fmt::print("{} ({} run{}, medians; MiB)\n", window ? "window" : "headless", runs, runs == 1 ? "" : "s");
    fmt::print("{:<24} {:>8} {:>8} {:>8} {:>8}\n", "case", "peak", "settled", "anon", "file");
    int failed = 0;
    for (const Case& c : cases)
    {
        std::vector<double> peak, settled, anon, file;
        for (int run = 0; run < runs; ++run)
        {
            const std::optional<Figures> figures =
                c.Script
                    ? Screen(exe, contentRoot, fs::path(MEMORY_SCRIPT_DIR) / c.Script, window, work / "run")
                    : Bare(exe, work);
            if (!figures)
                break;
            peak.push_back(figures->PeakMiB);
            settled.push_back(figures->SettledMiB);
            anon.push_back(figures->AnonMiB);
            file.push_back(figures->FileMiB);
        }
        if (int(peak.size()) != runs)
        {
            fmt::print("{:<24} failed (see {})\n", c.Name, (work / "run" / "app.log").string());
            ++failed;
            continue;
        }
        fmt::print("{:<24} {:>8.1f} {:>8.1f} {:>8.1f} {:>8.1f}\n", c.Name, Median(peak), Median(settled),
                   Median(anon), Median(file));
    }
    if (!failed)
        fs::remove_all(work);
    return failed ? 1 : 0;
}
