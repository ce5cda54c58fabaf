#pragma once
// A file replaced whole or not at all. The bytes go to a temporary file of its own beside it
// ("<path>.<pid>-<n>.tmp", see TemporaryFiles.h); only Commit() flushes that file to the disk,
// renames it over the path and flushes the directory, so a crash, a full disk or a failed call at
// any point leaves either the whole old file or the whole new one, and two saves at once each
// rename a whole file of their own. Destroyed without a commit, it removes the temporary file; one
// left by a save that was killed goes with the next save of the same file.
//
// Every failure throws Error, which names the step and keeps the system's error code; callers turn
// it into their own report (a dialog, a log line, a false).
// One thread at a time per instance; separate instances (even for the same path) may be used from
// any threads at once.

#include <cstdint>
#include <filesystem>
#include <span>
#include <stdexcept>

namespace platform
{
class AtomicFile
{
public:
    enum class Step
    {
        Create,  // opening the temporary file
        Write,   // writing bytes to it
        Flush,   // fsync of the temporary file
        Close,   // close of the temporary file (a failure can mean the bytes never arrived)
        Replace, // renaming it over the file
        Place    // giving it a name that must not exist yet (CommitAsNew)
    };

    class Error : public std::runtime_error
    {
    public:
        Error(Step step, int code, const std::filesystem::path& path);
        Step Failed() const { return m_Step; }
        int Code() const { return m_Code; }
        const std::filesystem::path& Path() const { return m_Path; }

    private:
        Step m_Step;
        int m_Code;
        std::filesystem::path m_Path;
    };

    // Creates the temporary file under a new name, so nothing already there (a link, a stale file,
    // another save's file) is opened.
    explicit AtomicFile(std::filesystem::path path);
    // With temporary names starting with `temporaryBase` instead of the path (a hidden one in a
    // folder the user browses), in the same folder.
    AtomicFile(std::filesystem::path path, const std::filesystem::path& temporaryBase);
    AtomicFile(const AtomicFile&) = delete;
    AtomicFile& operator=(const AtomicFile&) = delete;
    ~AtomicFile();

    // All the bytes, going on after short writes and interrupts.
    void Write(std::span<const std::uint8_t> bytes);

    // Flushes, closes and renames the temporary file over the path, then flushes the directory.
    // Once the rename is done the save has happened: a failure to flush the directory is logged,
    // not thrown.
    void Commit();
    // For a file that must not replace anything: flushes and closes the temporary file as Commit()
    // does, then gives it the first of `names` that is free. The name it got, or an empty path (and
    // the temporary file removed) when every name is taken.
    std::filesystem::path CommitAsNew(std::span<const std::filesystem::path> names);

    const std::filesystem::path& Path() const { return m_Path; }
    const std::filesystem::path& TemporaryPath() const { return m_TempPath; }

private:
    void FlushAndClose();
    void FlushDirectory(const std::filesystem::path& placed) const;

    std::filesystem::path m_Path;
    std::filesystem::path m_TempPath;
    int m_File = -1;
    bool m_Placed = false;
};
} // namespace platform
