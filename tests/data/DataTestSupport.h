#pragma once
// Helpers for the data tests: byte tables written field by field, and a scratch directory.

#include "data/ArchiveReader.h"
#include "data/ArchiveWriter.h"

#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <gtest/gtest.h>
#include <initializer_list>
#include <string_view>
#include <vector>

using ByteVector = std::vector<std::uint8_t>;

// Builds expected archive bytes by hand, one encoded field at a time.
class Bytes
{
public:
    Bytes& Raw(std::initializer_list<std::uint8_t> bytes)
    {
        m_Data.insert(m_Data.end(), bytes);
        return *this;
    }
    Bytes& Bool(bool value) { return Raw({static_cast<std::uint8_t>(value ? 1 : 0)}); }
    Bytes& I32(std::int32_t value) { return Put(value); }
    Bytes& U64(std::uint64_t value) { return Put(value); }
    Bytes& F32(float value) { return Put(value); }
    // 7-bit length prefix, then the bytes as they are.
    Bytes& Str(std::string_view text)
    {
        auto length = static_cast<std::uint32_t>(text.size());
        do
        {
            std::uint8_t byte = length & 0x7F;
            length >>= 7;
            m_Data.push_back(length ? byte | 0x80 : byte);
        } while (length);
        m_Data.insert(m_Data.end(), text.begin(), text.end());
        return *this;
    }
    Bytes& Append(const ByteVector& more)
    {
        m_Data.insert(m_Data.end(), more.begin(), more.end());
        return *this;
    }
    // By value, so a reader built from a temporary Bytes owns its copy.
    ByteVector Data() const { return m_Data; }
    operator ByteVector() const { return m_Data; }

private:
    template <class T> Bytes& Put(T value)
    {
        std::uint8_t raw[sizeof(T)];
        std::memcpy(raw, &value, sizeof(T)); // the tests run on little-endian machines only
        m_Data.insert(m_Data.end(), raw, raw + sizeof(T));
        return *this;
    }
    ByteVector m_Data;
};

// Serializes with a memory writer and returns the bytes.
template <class Fn> ByteVector WriteWith(Fn&& serialize, std::int32_t formatVersion = 0)
{
    ByteVector out;
    ArchiveWriter writer(out);
    writer.FormatVersion = formatVersion;
    serialize(static_cast<Archive&>(writer));
    writer.Dispose();
    return out;
}

inline ByteVector ReadFileBytes(const std::filesystem::path& path)
{
    std::ifstream in(path, std::ios::binary);
    return ByteVector(std::istreambuf_iterator<char>(in), {});
}

inline void WriteFileBytes(const std::filesystem::path& path, const ByteVector& bytes)
{
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
}

// A fresh directory under the test output folder, removed with the fixture.
class ScratchDirectory
{
public:
    ScratchDirectory()
    {
        const char* root = std::getenv("PAPERDOLL_TEST_OUT");
        const auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
        m_Path =
            std::filesystem::path(root && *root ? root : std::filesystem::temp_directory_path().c_str()) /
            "data" / (std::string(info->test_suite_name()) + "." + info->name());
        std::filesystem::remove_all(m_Path);
        std::filesystem::create_directories(m_Path);
    }
    ~ScratchDirectory() { std::filesystem::remove_all(m_Path); }
    const std::filesystem::path& Path() const { return m_Path; }
    // Every entry of the directory, to prove no temporary file was left behind.
    std::vector<std::string> Entries() const
    {
        std::vector<std::string> names;
        for (const auto& entry : std::filesystem::directory_iterator(m_Path))
            names.push_back(entry.path().filename().string());
        std::sort(names.begin(), names.end());
        return names;
    }

private:
    std::filesystem::path m_Path;
};
