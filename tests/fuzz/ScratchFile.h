#pragma once
// For the readers that take a path rather than bytes: one file per fuzzing process, rewritten with
// every input, removed at exit. Its directory is $TMPDIR (or /tmp), never the source tree.

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <unistd.h>

class ScratchFile
{
public:
    // `name` is the file's name inside a directory of its own, so readers that look beside the
    // file (an index and the files it names) see nothing but what the fuzzer wrote.
    explicit ScratchFile(const std::string& name)
    {
        const char* tmp = std::getenv("TMPDIR");
        m_Directory = std::filesystem::path(tmp && *tmp ? tmp : "/tmp") /
                      ("paperdoll-fuzz-" + std::to_string(::getpid()));
        std::filesystem::create_directories(m_Directory);
        m_Path = m_Directory / name;
    }
    ~ScratchFile()
    {
        std::error_code ignored;
        std::filesystem::remove_all(m_Directory, ignored);
    }
    ScratchFile(const ScratchFile&) = delete;
    ScratchFile& operator=(const ScratchFile&) = delete;

    const std::filesystem::path& Path() const { return m_Path; }
    const std::filesystem::path& Directory() const { return m_Directory; }

    void Write(const std::uint8_t* data, std::size_t size) const
    {
        std::FILE* file = std::fopen(m_Path.c_str(), "wb");
        if (!file)
            std::abort(); // the fuzzer cannot run without its file
        if (size > 0 && std::fwrite(data, 1, size, file) != size)
            std::abort();
        std::fclose(file);
    }

private:
    std::filesystem::path m_Directory;
    std::filesystem::path m_Path;
};
