#pragma once
// One output folder of the builder (the built-in resources or the content root). Files are written
// through a temporary file and a rename, and only when their bytes changed, so a crash never leaves a
// half-written catalogue and an unchanged build touches nothing. A manifest remembers what the last
// build wrote, so files the content no longer produces (old bundles) are removed and nothing else is.

#include <filesystem>
#include <set>
#include <span>
#include <string>

namespace contentbuild
{
class OutputTree
{
public:
    static constexpr const char* ManifestName = ".content-build-files";

    explicit OutputTree(std::filesystem::path root);

    const std::filesystem::path& Root() const { return m_Root; }
    // relative must be a safe entry name. Throws std::runtime_error when the file cannot be written.
    void Write(const std::string& relative, std::span<const std::uint8_t> bytes);
    void Write(const std::string& relative, const std::string& text);
    // Removes what the previous build wrote and this one did not, then records this build's files.
    void Commit();

private:
    std::filesystem::path m_Root;
    std::set<std::string> m_Written;
};
} // namespace contentbuild
