#pragma once
// Handles on the asset service's work: a load by address key, a catalogue check, a download, a
// template clone. A handle reads status, percent complete, download status, result and error,
// takes completion callbacks (run on the frame thread; at once when already done), can block until
// done and is released once.
//
// Copies of a handle share one lease: releasing any copy releases the lease, and later Release
// calls on any copy do nothing. When the last copy goes away unreleased the lease releases itself.
// A released or default handle is invalid: it reads as status None and an empty result.
// Frame thread only.

#include "platform/scene/AsyncOperation.h"

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <typeindex>
#include <typeinfo>
#include <vector>

namespace platform
{
enum class AssetStatus
{
    None, // still running, or the handle is invalid
    Succeeded,
    Failed,
};

// What ended an operation in failure, as far as the user can act on it.
enum class AssetFailure
{
    None,
    Network,          // the content service could not be reached or did not serve; a retry may help
    NoSpace,          // the device (or the user's quota) is full
    CacheNotWritable, // the cache folder refuses writes
    Damaged,          // what arrived does not match what the catalogue promises
    Other,            // anything else: a broken asset, a missing key
};

struct DownloadStatus
{
    std::uint64_t TotalBytes = 0;
    std::uint64_t DownloadedBytes = 0;
    bool IsDone = false;
    // Downloaded ÷ total; 1 when there is nothing to download.
    float Percent() const
    {
        return TotalBytes == 0 ? 1.0f : float(double(DownloadedBytes) / double(TotalBytes));
    }
};

// The shared state of one piece of work. Producers (the service) complete it; handles read it.
class AssetOperation final : public AsyncOperation
{
public:
    AssetStatus Status() const { return m_Status; }
    const std::string& Error() const { return m_Error; }
    AssetFailure Failure() const { return m_Failure; }
    const std::shared_ptr<void>& Result() const { return m_Result; }
    std::type_index ResultType() const { return m_ResultType; }
    // The asset's type name in the content ("Sprite", "AppDataSet"); for messages.
    const std::string& TypeName() const { return m_TypeName; }
    DownloadStatus& Download() { return m_Download; }
    const DownloadStatus& Download() const { return m_Download; }

    void SetTypeName(std::string name) { m_TypeName = std::move(name); }
    template <class T> void Succeed(std::shared_ptr<T> result)
    {
        Finish(AssetStatus::Succeeded, std::static_pointer_cast<void>(std::move(result)), typeid(T), {});
    }
    void Succeed() { Finish(AssetStatus::Succeeded, nullptr, typeid(void), {}); }
    void Succeed(std::shared_ptr<void> result, std::type_index type)
    {
        Finish(AssetStatus::Succeeded, std::move(result), type, {});
    }
    // The asset is freed (its last lease was released) even while released handles linger.
    void DropResult() { m_Result.reset(); }
    // Logs the error once, then completes.
    void Fail(std::string error, AssetFailure kind = AssetFailure::Other);

    // Installed by the service: blocks the calling (frame) thread until this operation is done.
    std::function<void(AssetOperation&)> Waiter;

private:
    void Finish(AssetStatus status, std::shared_ptr<void> result, std::type_index type, std::string error);

    AssetStatus m_Status = AssetStatus::None;
    std::string m_Error;
    AssetFailure m_Failure = AssetFailure::None;
    std::shared_ptr<void> m_Result;
    std::type_index m_ResultType = typeid(void);
    std::string m_TypeName;
    DownloadStatus m_Download;
};

class AssetHandleBase
{
public:
    // One per load call; shared by the copies of its handle.
    struct Lease
    {
        std::shared_ptr<AssetOperation> Operation;
        std::type_index Expected = typeid(void); // void: any result
        std::string Key;
        std::function<void()> OnRelease;
        bool Released = false;
        ~Lease();
        void Release();
    };

    AssetHandleBase() = default;
    explicit AssetHandleBase(std::shared_ptr<Lease> lease) : m_Lease(std::move(lease)) {}

    bool IsValid() const { return m_Lease && !m_Lease->Released && m_Lease->Operation; }
    bool IsDone() const { return IsValid() && m_Lease->Operation->IsDone(); }
    // Failed also when the asset loaded but is not of the type this handle asked for.
    AssetStatus Status() const;
    float PercentComplete() const { return IsValid() ? m_Lease->Operation->Progress() : 0.0f; }
    DownloadStatus GetDownloadStatus() const
    {
        return IsValid() ? m_Lease->Operation->Download() : DownloadStatus{};
    }
    // Readable reason of a failure; empty otherwise.
    std::string Error() const;
    // The kind of the failure; None while not failed.
    AssetFailure Failure() const;
    const std::string& Key() const;

    // The result whatever its type; for code that checks ResultType itself.
    std::shared_ptr<void> UntypedResult() const;
    std::type_index ResultType() const { return IsValid() ? m_Lease->Operation->ResultType() : typeid(void); }

    // Blocks until done, running the service's pending completions on this thread so it cannot
    // deadlock the frame thread. Returns Status().
    AssetStatus WaitForCompletion();
    // Harmless on an invalid or already released handle.
    void Release();

    // For `co_await Await{handle.Operation()}` in routines and tasks.
    std::shared_ptr<AsyncOperation> Operation() const;

protected:
    // Runs `callback` on completion while the lease is alive and unreleased.
    void OnDone(std::function<void(const std::shared_ptr<Lease>&)> callback) const;
    const std::shared_ptr<void>* TypedResult() const;

    std::shared_ptr<Lease> m_Lease;
};

template <class T = void> class AssetHandle : public AssetHandleBase
{
public:
    using AssetHandleBase::AssetHandleBase;

    // The asset once succeeded; null before, on failure, after release or for another type.
    std::shared_ptr<T> Result() const requires(!std::is_void_v<T>)
    {
        const auto* result = TypedResult();
        return result ? std::static_pointer_cast<T>(*result) : nullptr;
    }

    // Runs on the frame thread when the work completes (at once if it has), unless the handle was
    // released first.
    void Completed(std::function<void(AssetHandle<T>)> callback) const
    {
        OnDone([callback = std::move(callback)](const std::shared_ptr<Lease>& lease)
               { callback(AssetHandle<T>(lease)); });
    }
};
} // namespace platform
