// userdata: reads and writes user data files for support and tests.
//   userdata dump FILE       prints the file as JSON
//   userdata check FILE      exits 0 for a readable file, else 1 with the same text the app shows
//   userdata make JSON OUT   writes a current-version file from JSON (the form dump prints)

#include "UserDataJson.h"
#include "data/ArchiveReader.h"
#include "data/UserDataManager.h"
#include "platform/device/Log.h"

#include <CLI/CLI.hpp>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <optional>

namespace
{
// Keeps the text the app would show in its critical error dialog.
class FailureText final : public CriticalErrorSink
{
public:
    std::string Text;
    void OnCriticalError(const std::string& text) override { Text = text; }
};

// Reads the file the way the app does, without the app's fallback for a missing file.
bool Read(const std::filesystem::path& path, UserData& data, std::int32_t& formatVersion)
{
    std::optional<ArchiveReader> reader;
    try
    {
        reader.emplace(path, UserData::MaxFileBytes);
        data.Serialize(*reader);
        formatVersion = reader->FormatVersion;
        return true;
    }
    catch (const std::exception& failure)
    {
        std::cerr << UserData::FailureText(failure.what(), reader ? reader->FormatVersion : 0) << "\n";
        return false;
    }
}

int Dump(const std::filesystem::path& path)
{
    UserData data;
    std::int32_t version = 0;
    if (!Read(path, data, version))
        return 1;
    std::cout << UserDataJson::ToJson(data, version).dump(2) << "\n";
    return 0;
}

int Check(const std::filesystem::path& path)
{
    // The app treats a missing file as a fresh install; a check of a named file does not.
    if (!std::filesystem::exists(path))
    {
        UserData data;
        std::int32_t version = 0;
        return Read(path, data, version) ? 0 : 1;
    }
    FailureText failure;
    const platform::ServiceRegistration registration = CriticalErrorSink::SetCurrent(failure);
    UserData data;
    data.LoadFrom(path);
    if (data.HasError())
    {
        std::cerr << failure.Text << "\n";
        return 1;
    }
    return 0;
}

int Make(const std::filesystem::path& jsonPath, const std::filesystem::path& out)
{
    std::ifstream in(jsonPath);
    if (!in)
    {
        std::cerr << "Cannot open the file \"" << jsonPath.string() << "\"\n";
        return 1;
    }
    try
    {
        UserData data;
        UserDataJson::FromJson(nlohmann::ordered_json::parse(in), data);
        data.SaveTo(out);
    }
    catch (const std::exception& failure)
    {
        std::cerr << jsonPath.string() << ": " << failure.what() << "\n";
        return 1;
    }
    return 0;
}
} // namespace

int main(int argc, char** argv)
{
    // Failures go to stderr once, as the tool's own message.
    platform::Log().set_level(spdlog::level::off);

    CLI::App app{"Reads and writes user data files"};
    app.require_subcommand(1);
    std::string file, json, out;
    auto* dump = app.add_subcommand("dump", "Print the file as JSON");
    dump->add_option("FILE", file, "user data file")->required();
    auto* check = app.add_subcommand("check", "Exit 0 if the file can be read, else 1 with the failure");
    check->add_option("FILE", file, "user data file")->required();
    auto* make = app.add_subcommand("make", "Write a user data file from JSON");
    make->add_option("JSON", json, "JSON in the form dump prints")->required();
    make->add_option("OUT", out, "user data file to write")->required();
    CLI11_PARSE(app, argc, argv);

    if (*dump)
        return Dump(file);
    if (*check)
        return Check(file);
    return Make(json, out);
}
