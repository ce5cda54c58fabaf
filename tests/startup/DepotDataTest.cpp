/*
 * Checks how the depot settings are parsed, registered and turned into a download URL. Settings
 * come from JSON or from the built-in resources, and take effect only while the registration
 * returned by SetCurrent is alive. The static queries then answer from the newest registration, so
 * each test holds its registrations in local scopes.
 */
#include "startup/DepotData.h"

#include "platform/assets/AssetService.h"
#include "support/BuiltContent.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

namespace
{
TEST(DepotData, ComposesTheServiceUrlUnlessAContentRootIsSet)
{
    const auto json = nlohmann::json::parse(R"({
        "projectID": "proj", "clientApiHostSuffix": ".api.example",
        "developmentEnv": {"AndroidBucketID": "dev-a", "IOSBucketID": "dev-i"},
        "productionEnv": {"AndroidBucketID": "prod-a", "IOSBucketID": "prod-i"},
        "contentRoot": null})");
    // Must run before the first SetCurrent below; a registration left over from another test would
    // show here.
    EXPECT_EQ(DepotData::Current().projectID, "") << "nothing registered: no settings, nothing loaded";
    const platform::ServiceRegistration settings = DepotData::SetCurrent(DepotData::FromJson(json));
    // The null contentRoot counts as unset, so the URL is put together from the project, the host
    // suffix and the production Android bucket.
    EXPECT_EQ(DepotData::DownloadURL(),
              "https://proj.api.example/client_api/v1/environments/production/buckets/prod-a/"
              "release_by_badge/latest/entry_by_path/content/?path=Android");
    EXPECT_EQ(DepotData::ConnectingBucketID(), "prod-a");

    // A copy, so setting its root leaves the registered settings untouched.
    DepotData withRoot = DepotData::Current();
    withRoot.contentRoot = "file:///tmp/content-root";
    {
        // Hides the older registration until the end of this block.
        const platform::ServiceRegistration overridden = DepotData::SetCurrent(withRoot);
        EXPECT_EQ(DepotData::DownloadURL(), "file:///tmp/content-root");
    }
    EXPECT_EQ(DepotData::ConnectingBucketID(), "prod-a") << "the older settings answer again";
}

TEST(DepotData, WrongShapesNameTheField)
{
    // A wrong type at each level: the document, a field, an environment and a field inside one.
    // The JSON library's own exceptions do not derive from std::runtime_error, so letting one
    // through fails the test.
    const char* cases[] = {R"([])", R"({"projectID": 3})", R"({"productionEnv": "x"})",
                           R"({"productionEnv": {"AndroidBucketID": false}})"};
    for (const char* text : cases)
        EXPECT_THROW(DepotData::FromJson(nlohmann::json::parse(text)), std::runtime_error) << text;
}
// Asking for the settings never reads them, even with an asset service at hand: whoever starts
// the app reads them once and registers them.
TEST(DepotData, CurrentNeverLoadsTheBuiltInSettings)
{
    platform::AssetService::Options options;
    options.ResourcesDirectory = test::BuiltResources();
    platform::AssetService assets(options);
    EXPECT_FALSE(DepotData::Current().contentRoot);

    // Loading returns the settings without making them current; the SetCurrent below does that.
    DepotData built = DepotData::LoadBuiltIn(assets);
    ASSERT_TRUE(built.contentRoot) << "the build names its own content root";
    const platform::ServiceRegistration settings = DepotData::SetCurrent(built);
    EXPECT_EQ(DepotData::DownloadURL(), *built.contentRoot);
}
} // namespace
