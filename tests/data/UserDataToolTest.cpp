// Runs the userdata tool on files laid out by hand, as support would on a user's file.

#include "HandMadeFiles.h"

#include <array>
#include <cstdio>
#include <nlohmann/json.hpp>
#include <sys/wait.h>

namespace
{
struct Result
{
    // Stays -1 when popen fails or a signal ended the command, so it cannot be mistaken for the 0
    // or 1 the tests expect.
    int ExitCode = -1;
    std::string Output; // stdout, then stderr
};

Result RunTool(const std::string& arguments)
{
    // popen reads a single stream, so 2>&1 joins stderr to it. A successful dump is parsed whole,
    // so a single line on stderr would break the JSON.
    const std::string command = std::string("'") + USERDATA_TOOL + "' " + arguments + " 2>&1";
    Result result;
    FILE* pipe = ::popen(command.c_str(), "r");
    if (!pipe)
        return result;
    std::array<char, 4096> chunk;
    while (std::size_t got = std::fread(chunk.data(), 1, chunk.size(), pipe))
        result.Output.append(chunk.data(), got);
    // The output is read to its end first; closing the pipe early could stop a tool that is still
    // writing.
    const int status = ::pclose(pipe);
    result.ExitCode = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    return result;
}

std::string Quoted(const std::filesystem::path& path)
{
    // Keeps the shell from splitting a path at its spaces.
    return "'" + path.string() + "'";
}

TEST(UserDataTool, DumpsHandMadeFilesOfEveryVersion)
{
    ScratchDirectory dir;
    for (std::int32_t version : {1, 2, 3})
    {
        const auto file = dir.Path() / ("v" + std::to_string(version));
        WriteFileBytes(file, HandMadeFile(version));
        const Result dump = RunTool("dump " + Quoted(file));
        ASSERT_EQ(dump.ExitCode, 0) << dump.Output;
        const auto json = nlohmann::json::parse(dump.Output);
        EXPECT_EQ(json["FormatVersion"], version);
        // A dump that went through double would round these values, as they need more than 53
        // bits.
        EXPECT_EQ(json["CharacterSlots"][0].get<std::uint64_t>(), 0xFFFFFFFFFFFFFFFFu);
        EXPECT_EQ(json["CharacterSlots"][1].get<std::uint64_t>(), 0x8000000000000001u);
        EXPECT_EQ(json["AssetFlags"]["guid-1"].get<std::uint64_t>(), 0x0123456789ABCDEFu);
        EXPECT_EQ(json["Characters"][0]["Decorations"][0]["VariantIndex"], 3);
        EXPECT_EQ(json["Characters"][0]["Position"], nlohmann::json::array({10.0, 20.0}));
        EXPECT_EQ(json["EnableSound"], false);
        // json is const, and its operator[] needs the key to exist, so a version 1 dump writes
        // TextAttachments as null rather than leaving it out.
        const auto& texts = json["Photos"][0]["TextAttachments"];
        if (version == 1)
            EXPECT_TRUE(texts.is_null());
        else
            EXPECT_EQ(texts[0]["Text"], "hello");
        EXPECT_EQ(json["ReviewCondition"], version >= 3 ? 7 : 0);
        EXPECT_EQ(RunTool("check " + Quoted(file)).ExitCode, 0);
    }
}

TEST(UserDataTool, CheckReportsTheAppsFailureText)
{
    ScratchDirectory dir;
    const ByteVector full = HandMadeFile(3);
    const auto cut = dir.Path() / "cut";
    // The offset in the message is where the unfinished field starts, full.size() - 4, not the end
    // of the file two bytes later.
    WriteFileBytes(cut, ByteVector(full.begin(), full.end() - 2));
    const Result check = RunTool("check " + Quoted(cut));
    EXPECT_EQ(check.ExitCode, 1);
    // The review counter is the last field; two of its four bytes are missing.
    EXPECT_EQ(check.Output, "The data ends unexpectedly at byte " + std::to_string(full.size() - 4) +
                                " (2 more bytes expected)\nFormatVersion:3\n");

    const auto future = dir.Path() / "future";
    // Nothing follows the version, so it must be refused before any later field is read.
    WriteFileBytes(future, Bytes().I32(4));
    const Result dump = RunTool("dump " + Quoted(future));
    EXPECT_EQ(dump.ExitCode, 1);
    EXPECT_EQ(dump.Output, "Unsupported format version\nFormatVersion:4\n");
}
} // namespace
