#pragma once
// The content-delivery settings ("Depot Data", a built-in resource): which project, environment
// and bucket the app's content lives in, and the content root URL composed from them. The
// `contentRoot` setting, when set, replaces the composed root (the build sets it to the file://
// URL of the content root it produced, the offline default; a deployment sets a service's URL).
// An installed program ships its settings with `contentRoot` as the sources have it: unset there
// means the content root installed beside the resources, so it runs with no server and no build
// folder, while a deployment that names a service still updates from it.

#include "platform/device/ServiceRegistry.h"

#include <nlohmann/json_fwd.hpp>
#include <optional>
#include <string>

namespace platform
{
class AssetService;
}

struct DepotData
{
    enum class DepotEnvironmentType
    {
        development = 0,
        production = 1
    };

    struct Environment
    {
        std::string AndroidBucketID;
        std::string IOSBucketID;
        // The app is built for the target "Android".
        const std::string& BucketIDOfCurrentPlatform() const { return AndroidBucketID; }
    };

    std::string projectID;
    std::string clientApiHostSuffix; // the service's client-API host is projectID + this suffix
    Environment developmentEnv;
    Environment productionEnv;
    std::optional<std::string> contentRoot;

    // Reads the settings JSON; throws std::runtime_error naming the field for a wrong shape.
    static DepotData FromJson(const nlohmann::json& json);

    // Reads the built-in settings through `assets`, waiting for them: whoever starts the app does
    // this once, before anything asks for the content root. An empty set, logged, when they cannot
    // be read.
    static DepotData LoadBuiltIn(platform::AssetService& assets);

    // The settings in use: the newest live registration's, else an empty set (no project, no
    // content root). Never loads anything.
    static const DepotData& Current();
    // Makes `data` the settings in use until the registration ends (the app's start, tests).
    [[nodiscard]] static platform::ServiceRegistration SetCurrent(DepotData data);

    static std::string ProjectID() { return Current().projectID; }
    // This build connects to production.
    static std::string ConnectingEnvName() { return "production"; }
    static std::string ConnectingBucketID() { return Current().productionEnv.BucketIDOfCurrentPlatform(); }
    static std::string BuildTarget() { return "Android"; }
    // The content root: `contentRoot` when set, else the installed content root when the program
    // runs installed, else the composed service URL.
    static std::string DownloadURL();
    // The composed service URL, nothing escaped:
    // https://<project><suffix>/client_api/v1/environments/<env>/buckets/<bucket>/release_by_badge/
    // latest/entry_by_path/content/?path=<target>
    static std::string ComposedServiceURL(const DepotData& data);
};
