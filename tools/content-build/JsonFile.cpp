#include "JsonFile.h"

#include <fmt/format.h>
#include <fstream>
#include <sstream>

namespace contentbuild
{
std::optional<std::string> ReadFileBytes(const std::filesystem::path& path)
{
    std::ifstream in(path, std::ios::binary);
    if (!in)
        return std::nullopt;
    std::ostringstream bytes;
    bytes << in.rdbuf();
    if (in.bad())
        return std::nullopt;
    return std::move(bytes).str();
}

std::optional<nlohmann::json> ReadJsonFile(const std::filesystem::path& path, const std::string& name,
                                           Diagnostics& diagnostics)
{
    std::optional<std::string> text = ReadFileBytes(path);
    if (!text)
    {
        diagnostics.Error(name, "", "cannot read the file");
        return std::nullopt;
    }
    try
    {
        return nlohmann::json::parse(*text);
    }
    catch (const nlohmann::json::parse_error& error)
    {
        // error.byte is the 1-based offset of the character the parser stopped at.
        std::size_t offset = error.byte == 0 ? 0 : std::min<std::size_t>(error.byte - 1, text->size());
        std::size_t line = 1, column = 1;
        for (std::size_t i = 0; i < offset; ++i)
        {
            if ((*text)[i] == '\n')
            {
                ++line;
                column = 1;
            }
            else
            {
                ++column;
            }
        }
        std::string detail = error.what();
        // nlohmann prefixes its own position text; keep only the explanation after "parse error ...: ".
        if (auto colon = detail.rfind(": "); colon != std::string::npos)
            detail = detail.substr(colon + 2);
        diagnostics.Error(fmt::format("{}:{}:{}", name, line, column), "", "malformed JSON: " + detail);
        return std::nullopt;
    }
    catch (const nlohmann::json::exception& error)
    {
        // Valid syntax the parser still refuses, such as a number beyond a double's range.
        diagnostics.Error(name, "", std::string("malformed JSON: ") + error.what());
        return std::nullopt;
    }
}
} // namespace contentbuild
