// Every save is killed before each of its system calls and made to fail on each write, fsync,
// close and rename (once, and every time). After each case the file on disk must be the whole old
// version or the whole new one, nothing may sit beside it that the next start or the next save
// trips on, and the next start must load cleanly what is there.
//
// A save is a row in the table at the bottom: its content in two versions, how it saves, and what
// the next start makes of the directory.

#include "SyscallTracer.h"
#include "data/ArchiveWriter.h"
#include "data/UserData.h"
#include "data/UserDataManager.h"
#include "platform/backends/posix/TemporaryFiles.h"
#include "platform/device/Paths.h"
#include "platform/render/TextureFormat.h"
#include "slots/ThumbnailFile.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <fcntl.h>
#include <fmt/format.h>
#include <fstream>
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

namespace fs = std::filesystem;
using reliability::FaultKind;
using reliability::Outcome;
using reliability::Plan;

namespace
{
using Bytes = std::vector<std::uint8_t>;

enum class Version
{
    Old,
    New
};

struct SaveTarget
{
    std::string Name;
    std::string FileName;
    // Builds `version`'s content and returns its save into `dir`, ready to run in the traced
    // child: true when the save reported success (a throw is a reported failure too).
    std::function<std::function<bool()>(const fs::path& dir, Version)> MakeSave;
    // Starts the way the app does on `dir` and returns what it then holds, as bytes; none when the
    // start reports an error.
    std::function<std::optional<Bytes>(const fs::path& dir)> NextStart;
};

// Test names and failures show the save's name, not the bytes of the row.
[[maybe_unused]] void PrintTo(const SaveTarget& target, std::ostream* out)
{
    *out << target.Name;
}

Bytes ReadFile(const fs::path& path)
{
    std::ifstream in(path, std::ios::binary);
    return Bytes(std::istreambuf_iterator<char>(in), {});
}

void WriteFile(const fs::path& path, const Bytes& bytes)
{
    std::ofstream(path, std::ios::binary)
        .write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
}

std::vector<std::string> Entries(const fs::path& dir)
{
    std::vector<std::string> names;
    for (const auto& entry : fs::directory_iterator(dir))
        names.push_back(entry.path().filename().string());
    std::sort(names.begin(), names.end());
    return names;
}

// ---- USERDATA ----

UserData UserDataContent(Version version)
{
    UserData data;
    if (version == Version::Old)
    {
        data.EnableSound = false;
        data.ReviewCondition = 2;
        data.TouchAsset("old-asset-1");
        data.TouchAsset("old-asset-2");
        return data;
    }
    // Larger than the writer's 64 KiB buffer, so the new file takes several writes and a kill can
    // fall between two of them.
    data.ReviewCondition = 7;
    for (int i = 0; i < 3000; ++i)
        data.TouchAsset(fmt::format("{:08x}-0000-4000-8000-{:012x}", i, i * 7919));
    return data;
}

struct CriticalErrors final : CriticalErrorSink
{
    std::vector<std::string> Texts;
    void OnCriticalError(const std::string& text) override { Texts.push_back(text); }
};

SaveTarget UserDataTarget()
{
    return {"USERDATA", "USERDATA",
            [](const fs::path& dir, Version version)
            {
                platform::SetDataDirectory(dir);
                auto data = std::make_shared<UserData>(UserDataContent(version));
                return std::function<bool()>(
                    [data]
                    {
                        data->Save();
                        return true;
                    });
            },
            [](const fs::path& dir) -> std::optional<Bytes>
            {
                platform::SetDataDirectory(dir);
                CriticalErrors errors;
                platform::ServiceRegistration registration = CriticalErrorSink::SetCurrent(errors);
                UserDataManager manager; // what a new run reads
                std::optional<Bytes> held;
                if (errors.Texts.empty() && !manager.GetUserData().HasError())
                {
                    held.emplace();
                    ArchiveWriter writer(*held);
                    manager.GetUserData().Serialize(writer);
                    writer.Dispose();
                }
                return held;
            }};
}

// ---- Thumbnails ----

SaveTarget ThumbnailTarget()
{
    static const char* const file = "THUMB_0_3";
    return {"Thumbnail", file,
            [](const fs::path& dir, Version version)
            {
                const int size = version == Version::Old ? 32 : 128;
                const auto format =
                    version == Version::Old ? platform::TextureFormat::RGB24 : platform::TextureFormat::BC1;
                Bytes pixels(platform::RawDataSize(format, size, size));
                for (std::size_t i = 0; i < pixels.size(); ++i)
                    pixels[i] = static_cast<std::uint8_t>(i * (version == Version::Old ? 3 : 11));
                return std::function<bool()>(
                    [path = dir / file, size, format, pixels]
                    { return ThumbnailFile::Write(path, size, size, static_cast<int32_t>(format), pixels); });
            },
            [](const fs::path& dir) -> std::optional<Bytes>
            {
                ThumbnailFile::Image image;
                switch (ThumbnailFile::Read(dir / file, image))
                {
                case ThumbnailFile::ReadStatus::Missing:
                    return Bytes{};
                case ThumbnailFile::ReadStatus::Refused:
                    return std::nullopt;
                case ThumbnailFile::ReadStatus::Ok:
                    break;
                }
                const auto header =
                    ThumbnailFile::Header(image.Width, image.Height, static_cast<int32_t>(image.Format));
                Bytes held(header.begin(), header.end());
                held.insert(held.end(), image.Data.begin(), image.Data.end());
                return held;
            }};
}

// ---- A save done wrong: truncates the file and writes it in two parts ----

// The file is a 4-byte length and then that many bytes; a start refuses any other shape.
SaveTarget InPlaceTarget()
{
    static const char* const file = "INPLACE";
    return {"InPlace", file,
            [](const fs::path& dir, Version version)
            {
                Bytes content(version == Version::Old ? 100 : 3000, version == Version::Old ? 'o' : 'n');
                const auto size = static_cast<std::uint32_t>(content.size());
                Bytes bytes(reinterpret_cast<const std::uint8_t*>(&size),
                            reinterpret_cast<const std::uint8_t*>(&size) + 4);
                bytes.insert(bytes.end(), content.begin(), content.end());
                return std::function<bool()>(
                    [path = dir / file, bytes]
                    {
                        const int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
                        if (fd < 0)
                            return false;
                        const std::size_t half = bytes.size() / 2;
                        const bool written = ::write(fd, bytes.data(), half) == static_cast<ssize_t>(half) &&
                                             ::write(fd, bytes.data() + half, bytes.size() - half) ==
                                                 static_cast<ssize_t>(bytes.size() - half);
                        return ::close(fd) == 0 && written;
                    });
            },
            [](const fs::path& dir) -> std::optional<Bytes>
            {
                if (!fs::exists(dir / file))
                    return Bytes{};
                Bytes bytes = ReadFile(dir / file);
                std::uint32_t size = 0;
                if (bytes.size() < 4)
                    return std::nullopt;
                std::memcpy(&size, bytes.data(), 4);
                if (bytes.size() != 4 + std::size_t(size))
                    return std::nullopt;
                return bytes;
            }};
}

// ---- The suite ----

struct Counts
{
    std::size_t Cases = 0, KillPoints = 0, FaultPoints = 0;
    std::vector<std::string> Failures;
};

class CrashConsistency : public ::testing::TestWithParam<SaveTarget>
{
protected:
    void SetUp() override
    {
        const char* root = std::getenv("PAPERDOLL_TEST_OUT");
        const auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
        std::string name = info->name();
        std::replace(name.begin(), name.end(), '/', '.');
        m_Root = fs::path(root && *root ? root : fs::temp_directory_path().c_str()) / "reliability" / name;
        fs::remove_all(m_Root);
        fs::create_directories(m_Root / "case");

        // The two versions as the save itself writes them, and what a start makes of each.
        const SaveTarget& target = GetParam();
        m_FreshStart = Start(m_Root / "case");
        for (Version version : {Version::Old, Version::New})
        {
            const fs::path dir = m_Root / (version == Version::Old ? "old" : "new");
            fs::create_directories(dir);
            ASSERT_TRUE(target.MakeSave(dir, version)()) << "the plain save of " << target.Name;
            (version == Version::Old ? m_Old : m_New) = ReadFile(dir / target.FileName);
            (version == Version::Old ? m_OldStart : m_NewStart) = Start(dir);
        }
        ASSERT_TRUE(m_FreshStart && m_OldStart && m_NewStart);
        ASSERT_NE(m_Old, m_New);
    }
    void TearDown() override
    {
        platform::SetDataDirectory({});
        fs::remove_all(m_Root);
    }

    fs::path Dir() const { return m_Root / "case"; }
    std::optional<Bytes> Start(const fs::path& dir) const { return GetParam().NextStart(dir); }

    void Reset(bool withOld)
    {
        for (const auto& entry : fs::directory_iterator(Dir()))
            fs::remove_all(entry.path());
        if (withOld)
            WriteFile(Dir() / GetParam().FileName, m_Old);
    }

    Outcome Run(Plan plan)
    {
        plan.Within = Dir();
        return reliability::RunTraced(GetParam().MakeSave(Dir(), Version::New), plan);
    }

    // Checks the directory after one case; every problem is added to `counts` under `label`.
    // `killed`: a temporary file may stay beside the file (the next save removes it).
    void Check(const std::string& label, bool withOld, const Outcome& outcome, bool killed, Counts& counts)
    {
        ++counts.Cases;
        // PAPERDOLL_CRASH_TRACE=1 lists every case, with the call each kill came before.
        if (std::getenv("PAPERDOLL_CRASH_TRACE"))
            std::printf("  %s\n", label.c_str());
        const SaveTarget& target = GetParam();
        auto fail = [&](const std::string& what) { counts.Failures.push_back(label + ": " + what); };
        if (!outcome.Failure.empty())
            return fail("tracer: " + outcome.Failure);
        if (killed && !outcome.Killed)
            return fail("the save ended before the call it was to be killed at");

        for (const std::string& name : Entries(Dir()))
            if (name != target.FileName && !(killed && platform::TemporaryWriter(name, target.FileName)))
                fail("left \"" + name + "\" beside the file");

        const fs::path path = Dir() / target.FileName;
        const bool exists = fs::exists(path);
        const Bytes bytes = exists ? ReadFile(path) : Bytes{};
        const bool isOld = exists && bytes == m_Old;
        const bool isNew = exists && bytes == m_New;
        if (exists && !isOld && !isNew)
            fail(fmt::format("the file is neither version ({} bytes)", bytes.size()));
        if (!exists && withOld)
            fail("the old file is gone");
        if (!killed && outcome.Succeeded && !isNew)
            fail("the save reported success but the new version is not there");
        if (!killed && !outcome.Succeeded && isNew)
            fail("the save reported a failure but replaced the file");

        const std::optional<Bytes> held = Start(Dir());
        const std::optional<Bytes>& expected = isNew ? m_NewStart : isOld ? m_OldStart : m_FreshStart;
        if (!held)
            fail("the next start reports an error");
        else if (*held != *expected)
            fail("the next start holds something else than the file");

        // A later save must not trip on whatever this case left.
        if (!target.MakeSave(Dir(), Version::New)())
            fail("the next save fails");
        else if (Entries(Dir()) != std::vector<std::string>{target.FileName} || ReadFile(path) != m_New)
            fail("the next save does not leave exactly the new file");
    }

    // A failure the save logs or throws must name the error the system gave, not a later one.
    static void CheckReason(const std::string& label, const Outcome& outcome, FaultKind kind, Counts& counts)
    {
        const std::string reason = std::strerror(reliability::ErrorFor(kind));
        if (!outcome.Log.empty() && outcome.Log.find(reason) == std::string::npos)
            counts.Failures.push_back(label + ": the failure does not say \"" + reason +
                                      "\": " + outcome.Log);
    }

    static void Report(const std::string& what, const Counts& counts)
    {
        std::printf("%s: %zu cases, %zu kill points, %zu fault points, %zu failures\n", what.c_str(),
                    counts.Cases, counts.KillPoints, counts.FaultPoints, counts.Failures.size());
    }

    static const char* Over(bool withOld) { return withOld ? "over the old file" : "as the first save"; }

    // A kill before each call in turn, up to the run that the kill no longer reaches: the calls
    // are counted afresh each run, as a first allocation can add one here or there.
    void KillBeforeEachCall(bool withOld, std::size_t callsOfWholeRun, Counts& counts)
    {
        std::size_t killPoints = 0;
        for (std::size_t n = 0;; ++n)
        {
            Reset(withOld);
            const Outcome run = Run({.KillBefore = n, .Inject = std::nullopt, .Within = {}});
            if (!run.Killed && run.Failure.empty())
            {
                Check(fmt::format("{}, run to its end after {} kills", Over(withOld), n), withOld, run, false,
                      counts);
                break;
            }
            ++killPoints;
            Check(fmt::format("{}, killed before call {} ({})", Over(withOld), n,
                              reliability::CallName(run.Calls.empty() ? -1 : run.Calls.back())),
                  withOld, run, true, counts);
            if (!run.Failure.empty() || n > 10 * callsOfWholeRun)
                break;
        }
        EXPECT_GE(killPoints + 1, callsOfWholeRun) << Over(withOld);
        counts.KillPoints += killPoints;
    }

    // Each call of each fault kind fails alone, then every call of the kind fails.
    void FailEachCall(bool withOld, const Outcome& whole, Counts& counts)
    {
        for (FaultKind kind : reliability::AllFaultKinds)
        {
            const std::size_t calls = whole.CallsOf[static_cast<int>(kind)];
            for (std::size_t k = 0; k <= calls; ++k)
            {
                const bool always = k == calls;
                if (always && calls == 0)
                    continue;
                Reset(withOld);
                const reliability::Fault fault{kind, always ? std::nullopt : std::optional(k)};
                const Outcome faulted = Run({.KillBefore = std::nullopt, .Inject = fault, .Within = {}});
                ++counts.FaultPoints;
                const std::string label =
                    always ? fmt::format("{}, every {} fails", Over(withOld), reliability::Name(kind))
                           : fmt::format("{}, {} #{} fails", Over(withOld), reliability::Name(kind), k);
                if (faulted.FaultsInjected == 0)
                    counts.Failures.push_back(label + ": the fault was never injected");
                Check(label, withOld, faulted, false, counts);
                CheckReason(label, faulted, kind, counts);
            }
        }
    }

    fs::path m_Root;
    Bytes m_Old, m_New;
    std::optional<Bytes> m_FreshStart, m_OldStart, m_NewStart;
};

TEST_P(CrashConsistency, KilledBeforeEachSystemCallLeavesTheOldOrTheNewFile)
{
    Counts counts;
    for (bool withOld : {true, false})
    {
        Reset(withOld);
        const Outcome whole = Run({});
        ASSERT_TRUE(whole.Failure.empty()) << whole.Failure;
        ASSERT_TRUE(whole.Succeeded) << "the traced save fails " << Over(withOld);
        // The save must be seen doing its work, or the kills prove nothing.
        ASSERT_GT(whole.CallsOf[static_cast<int>(FaultKind::Rename)], 0u);
        ASSERT_GT(whole.CallsOf[static_cast<int>(FaultKind::Fsync)], 0u);
        KillBeforeEachCall(withOld, whole.Calls.size(), counts);
    }
    Report(GetParam().Name + " kills", counts);
    for (const std::string& failure : counts.Failures)
        ADD_FAILURE() << failure;
}

TEST_P(CrashConsistency, FailedCallsLeaveTheOldFileAndReportTheFailure)
{
    if (!reliability::CanInjectFaults())
        GTEST_SKIP() << "faults are injected on x86-64 only";
    Counts counts;
    for (bool withOld : {true, false})
    {
        Reset(withOld);
        const Outcome whole = Run({});
        ASSERT_TRUE(whole.Succeeded && whole.Failure.empty()) << whole.Failure;
        FailEachCall(withOld, whole, counts);
    }
    Report(GetParam().Name + " faults", counts);
    for (const std::string& failure : counts.Failures)
        ADD_FAILURE() << failure;
}

// What an earlier run or anyone else left at the temporary names: a link at the fixed name of
// earlier versions (which every save refused to open, so nothing could be saved any more), and a
// whole temporary file of a writer that has gone. The save goes through, writes nothing through
// the link and clears the stale file.
TEST_P(CrashConsistency, WhatSitsAtTheTemporaryNamesNeitherBlocksNorRedirectsTheSave)
{
    const SaveTarget& target = GetParam();
    Reset(true);
    const fs::path victim = m_Root / "victim";
    WriteFile(victim, Bytes{'k', 'e', 'e', 'p'});
    const std::string link = target.FileName + ".tmp";
    fs::create_symlink(victim, Dir() / link);
    const pid_t gone = ::fork();
    if (gone == 0)
        ::_exit(0);
    ::waitpid(gone, nullptr, 0);
    WriteFile(Dir() / fmt::format("{}.{}-0.tmp", target.FileName, gone), m_New);

    EXPECT_TRUE(target.MakeSave(Dir(), Version::New)());
    EXPECT_EQ(ReadFile(Dir() / target.FileName), m_New);
    EXPECT_EQ(ReadFile(victim), (Bytes{'k', 'e', 'e', 'p'}));
    EXPECT_EQ(Entries(Dir()), (std::vector<std::string>{target.FileName, link}));
}

INSTANTIATE_TEST_SUITE_P(Saves, CrashConsistency, ::testing::Values(UserDataTarget(), ThumbnailTarget()),
                         [](const auto& info) { return info.param.Name; });

// The suite's own check: a save that rewrites its file in place must not pass it.
using BrokenSave = CrashConsistency;

TEST_P(BrokenSave, IsCaughtByTheKillsAndByTheFaults)
{
    Counts kills, faults;
    Reset(true);
    const Outcome whole = Run({});
    ASSERT_TRUE(whole.Succeeded && whole.Failure.empty()) << whole.Failure;
    KillBeforeEachCall(true, whole.Calls.size(), kills);
    Report("In-place save (wrong on purpose) kills", kills);
    EXPECT_FALSE(kills.Failures.empty());
    if (reliability::CanInjectFaults())
    {
        FailEachCall(true, whole, faults);
        Report("In-place save (wrong on purpose) faults", faults);
        EXPECT_FALSE(faults.Failures.empty());
    }
}

INSTANTIATE_TEST_SUITE_P(InPlace, BrokenSave, ::testing::Values(InPlaceTarget()),
                         [](const auto& info) { return info.param.Name; });
} // namespace
