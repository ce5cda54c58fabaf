/*
 * Keeps one folder in step with a build by pairing the names written with a manifest on disk. Both
 * Write overloads end in the byte version, which records the name and then touches the disk only
 * if the content differs. Commit comes last, after every Write: whatever the old manifest lists
 * and this run did not record is deleted.
 */
#include "OutputTree.h"

#include "JsonFile.h"
#include "platform/assets/ContentCatalog.h"

#include <fmt/format.h>
#include <fstream>
#include <sstream>
#include <stdexcept>

namespace contentbuild
{
namespace fs = std::filesystem;

OutputTree::OutputTree(fs::path root) : m_Root(std::move(root))
{
    fs::create_directories(m_Root);
}

void OutputTree::Write(const std::string& relative, std::span<const std::uint8_t> bytes)
{
    if (!platform::ContentCatalog::IsSafeEntryName(relative))
        throw std::runtime_error(
            fmt::format("refusing to write outside {}: '{}'", m_Root.string(), relative));
    // Recorded before the comparison below, because an unchanged file that returns early must
    // still count as produced, or Commit would delete it.
    m_Written.insert(relative);
    const fs::path target = m_Root / relative;
    if (std::optional<std::string> old = ReadFileBytes(target);
        old && old->size() == bytes.size() &&
        std::equal(bytes.begin(), bytes.end(), old->begin(),
                   [](std::uint8_t a, char b) { return a == static_cast<std::uint8_t>(b); }))
        return;

    fs::create_directories(target.parent_path());
    fs::path temporary = target;
    temporary += ".tmp";
    {
        std::ofstream out(temporary, std::ios::binary | std::ios::trunc);
        out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
        // Closing flushes the buffer, so a full disk shows up in the check before the rename
        // replaces the old file.
        out.close();
        if (!out)
            throw std::runtime_error(fmt::format("cannot write {}", temporary.string()));
    }
    fs::rename(temporary, target);
}

void OutputTree::Write(const std::string& relative, const std::string& text)
{
    Write(relative, std::span(reinterpret_cast<const std::uint8_t*>(text.data()), text.size()));
}

void OutputTree::Commit()
{
    const fs::path manifest = m_Root / ManifestName;
    if (std::optional<std::string> previous = ReadFileBytes(manifest))
    {
        std::istringstream lines(*previous);
        for (std::string line; std::getline(lines, line);)
        {
            // Only names this builder could have written; a damaged manifest cannot reach outside.
            if (!m_Written.contains(line) && platform::ContentCatalog::IsSafeEntryName(line))
            {
                std::error_code ignored;
                fs::remove(m_Root / line, ignored);
            }
        }
    }
    std::string text;
    // The set iterates in sorted order, so the same files give the same manifest whatever order
    // they were written in.
    for (const std::string& name : m_Written)
        text += name + "\n";
    std::ofstream out(manifest, std::ios::binary | std::ios::trunc);
    out << text;
    if (!out)
        throw std::runtime_error(fmt::format("cannot write {}", manifest.string()));
}
} // namespace contentbuild
