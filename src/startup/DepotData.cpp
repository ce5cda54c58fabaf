/*
 * Reads the content-delivery settings, holds the sets in use and works out from them the URL the
 * content is fetched from. LoadBuiltIn waits for the built-in resource and has FromJson turn it
 * into a DepotData, but that set takes effect only once it is passed to SetCurrent. SetCurrent
 * adds it to a shared list, and Current reads the newest entry there. DownloadURL starts from
 * Current, so it needs a live registration to give more than the installed root or a URL with
 * empty parts.
 */
#include "startup/DepotData.h"

#include "platform/assets/AssetService.h"
#include "platform/device/Log.h"
#include "platform/device/Paths.h"

#include <memory>
#include <nlohmann/json.hpp>
#include <stdexcept>
#include <vector>

namespace
{
// Registered settings, newest last. Frame-thread only; never destroyed, so a registration that
// outlives static destruction still finds it.
std::vector<std::pair<uint64_t, std::shared_ptr<const DepotData>>>& Registered()
{
    static auto* registered = new std::vector<std::pair<uint64_t, std::shared_ptr<const DepotData>>>();
    return *registered;
}

// A missing field reads as an empty string, while one that is present with another type, null
// included, throws.
std::string Text(const nlohmann::json& json, const char* field)
{
    if (!json.contains(field))
        return {};
    if (!json[field].is_string())
        throw std::runtime_error(std::string("Depot Data: field '") + field + "' must be a string");
    return json[field].get<std::string>();
}

// A missing environment leaves both bucket IDs empty instead of failing.
DepotData::Environment ReadEnvironment(const nlohmann::json& json, const char* field)
{
    DepotData::Environment environment;
    if (!json.contains(field))
        return environment;
    if (!json[field].is_object())
        throw std::runtime_error(std::string("Depot Data: field '") + field + "' must be an object");
    environment.AndroidBucketID = Text(json[field], "AndroidBucketID");
    environment.IOSBucketID = Text(json[field], "IOSBucketID");
    return environment;
}
} // namespace

DepotData DepotData::FromJson(const nlohmann::json& json)
{
    if (!json.is_object())
        throw std::runtime_error("Depot Data: the settings must be a JSON object");
    DepotData data;
    data.projectID = Text(json, "projectID");
    data.clientApiHostSuffix = Text(json, "clientApiHostSuffix");
    data.developmentEnv = ReadEnvironment(json, "developmentEnv");
    data.productionEnv = ReadEnvironment(json, "productionEnv");
    // An explicit null counts as unset, the same as a missing field. Without this test Text would
    // throw on the null.
    if (json.contains("contentRoot") && !json["contentRoot"].is_null())
        data.contentRoot = Text(json, "contentRoot");
    return data;
}

DepotData DepotData::LoadBuiltIn(platform::AssetService& assets)
{
    DepotData data;
    auto handle = assets.LoadAssetAsync<nlohmann::json>("Depot Data");
    if (handle.WaitForCompletion() == platform::AssetStatus::Succeeded && handle.Result())
    {
        try
        {
            // FromJson either returns a whole set or throws before the assignment, so a bad field
            // leaves `data` empty, never half filled.
            data = FromJson(*handle.Result());
        }
        catch (const std::exception& e)
        {
            platform::Log().error("{}", e.what());
        }
    }
    else
        platform::Log().error("Depot Data could not be loaded: {}", handle.Error());
    // The error text and the JSON are read before this point, and `data` holds its own copies of
    // the strings.
    handle.Release();
    return data;
}

// The reference points at the shared settings, not into the list's storage, so later registrations
// leave it valid. It ends with its own registration, so copy what must last longer.
const DepotData& DepotData::Current()
{
    static const DepotData none;
    const auto& registered = Registered();
    return registered.empty() ? none : *registered.back().second;
}

platform::ServiceRegistration DepotData::SetCurrent(DepotData data)
{
    // IDs are never reused, so registrations may end in any order. With 1 and 2 live, ending 1
    // leaves 2 in use, and ending 2 instead brings 1 back.
    static uint64_t lastId = 0;
    const uint64_t id = ++lastId;
    Registered().emplace_back(id, std::make_shared<const DepotData>(std::move(data)));
    return platform::ServiceRegistration(
        [id] { std::erase_if(Registered(), [id](const auto& entry) { return entry.first == id; }); });
}

std::string DepotData::ComposedServiceURL(const DepotData& data)
{
    return "https://" + data.projectID + data.clientApiHostSuffix + "/client_api/v1/environments/" +
           ConnectingEnvName() + "/buckets/" + data.productionEnv.BucketIDOfCurrentPlatform() +
           "/release_by_badge/latest/entry_by_path/content/?path=" + BuildTarget();
}

std::string DepotData::DownloadURL()
{
    const DepotData& data = Current();
    if (data.contentRoot)
        return *data.contentRoot;
    if (const std::filesystem::path installed = platform::InstalledContentRoot(); !installed.empty())
        return "file://" + installed.string();
    return ComposedServiceURL(data);
}
