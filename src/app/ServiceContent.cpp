/*
 * Wraps asset-service handles in objects whose destruction gives the load back. A sprite load
 * becomes a request that the holder polls or waits on and that releases its handle when destroyed.
 * The configuration instead blocks the caller until it has loaded or failed, and comes back as a
 * shared pointer whose deleter captures the handle and releases it.
 */
#include "app/ServiceContent.h"

#include "app/AssetRequestUtility.h"
#include "app/ConfigurationAssets.h"
#include "character/SpriteRequest.h"
#include "core/AppDataSet.h"
#include "platform/assets/AssetService.h"
#include "platform/device/Log.h"
#include "platform/render/Sprite.h"

namespace
{
class ServiceSpriteRequest final : public SpriteRequest
{
public:
    explicit ServiceSpriteRequest(platform::AssetHandle<platform::Sprite> handle)
        : m_Handle(std::move(handle))
    {
    }
    ~ServiceSpriteRequest() override { AssetRequestUtility::SafeRelease(m_Handle); }
    // An invalid handle counts as done, so that a caller polling for the end does not wait
    // forever; Result() then gives null, the same as for a load still running.
    bool IsDone() const override { return !m_Handle.IsValid() || m_Handle.IsDone(); }
    void WaitForCompletion() override
    {
        if (m_Handle.IsValid())
            m_Handle.WaitForCompletion();
    }
    std::shared_ptr<platform::Sprite> Result() const override
    {
        return m_Handle.IsValid() && m_Handle.IsDone() ? m_Handle.Result() : nullptr;
    }

private:
    platform::AssetHandle<platform::Sprite> m_Handle;
};
} // namespace

ServiceContent::ServiceContent(platform::AssetService& service) : m_Service(service)
{
    app::RegisterConfigurationTypes(service);
}

std::shared_ptr<const AppDataSet> ServiceContent::LoadAppData(const std::string& key)
{
    platform::AssetHandle<AppDataSet> handle = m_Service.LoadAssetAsync<AppDataSet>(key);
    if (handle.WaitForCompletion() != platform::AssetStatus::Succeeded)
    {
        // The error text is read from the handle, so the message has to be logged before the
        // release.
        platform::Log().error("configuration {} did not load: {}", key, handle.Error());
        AssetRequestUtility::SafeRelease(handle);
        return nullptr;
    }
    std::shared_ptr<AppDataSet> data = handle.Result();
    if (!data)
        return nullptr;
    // The configuration lives while anyone holds it; the last holder releases the handle.
    return std::shared_ptr<const AppDataSet>(data.get(), [data, handle](const AppDataSet*) mutable
                                             { AssetRequestUtility::SafeRelease(handle); });
}

std::unique_ptr<SpriteRequest> ServiceContent::LoadSprite(const std::string& key)
{
    return std::make_unique<ServiceSpriteRequest>(m_Service.LoadAssetAsync<platform::Sprite>(key));
}
