/*
 * Settles an operation once and lets handles read it through a lease that may be released before
 * the work ends. Producers go through Finish, which stores the outcome and then completes the
 * operation. Handles first check that their lease still holds, then compare the result's type with
 * the one they asked for.
 */
#include "platform/assets/AssetHandle.h"

#include "platform/device/Log.h"

namespace platform
{
void AssetOperation::Fail(std::string error, AssetFailure kind)
{
    Log().error("assets: {}", error);
    // The first outcome stands: a failure after completion is still logged, but changes neither
    // kind nor result. The kind is set before Finish because completion callbacks may read it.
    if (!IsDone())
        m_Failure = kind;
    Finish(AssetStatus::Failed, nullptr, typeid(void), std::move(error));
}

void AssetOperation::Finish(AssetStatus status, std::shared_ptr<void> result, std::type_index type,
                            std::string error)
{
    if (IsDone())
        return;
    m_Status = status;
    m_Result = std::move(result);
    m_ResultType = type;
    m_Error = std::move(error);
    m_Download.IsDone = true;
    Complete();
}

AssetHandleBase::Lease::~Lease()
{
    Release();
}

void AssetHandleBase::Lease::Release()
{
    if (Released)
        return;
    // Set before the callback runs, so a release that comes back here through it returns at once.
    Released = true;
    if (auto release = std::move(OnRelease))
        release();
}

AssetStatus AssetHandleBase::Status() const
{
    if (!IsValid())
        return AssetStatus::None;
    const AssetOperation& operation = *m_Lease->Operation;
    // A mismatch fails only this handle; the shared operation stays Succeeded for handles that
    // expect the real type or void.
    if (operation.Status() == AssetStatus::Succeeded && m_Lease->Expected != typeid(void) &&
        operation.ResultType() != m_Lease->Expected)
        return AssetStatus::Failed;
    return operation.Status();
}

AssetFailure AssetHandleBase::Failure() const
{
    if (Status() != AssetStatus::Failed)
        return AssetFailure::None;
    const AssetFailure kind = m_Lease->Operation->Failure();
    return kind == AssetFailure::None ? AssetFailure::Other : kind; // a result of the wrong type
}

std::string AssetHandleBase::Error() const
{
    if (!IsValid())
        return {};
    const AssetOperation& operation = *m_Lease->Operation;
    if (operation.Status() == AssetStatus::Succeeded && Status() == AssetStatus::Failed)
        return "asset '" + m_Lease->Key + "' has type '" + operation.TypeName() +
               "', which is not the type this handle asked for";
    return operation.Error();
}

const std::string& AssetHandleBase::Key() const
{
    static const std::string none;
    return m_Lease ? m_Lease->Key : none;
}

AssetStatus AssetHandleBase::WaitForCompletion()
{
    if (!IsValid())
        return AssetStatus::None;
    // Keep the operation alive even if a completion run while waiting releases this handle.
    const auto operation = m_Lease->Operation;
    if (!operation->IsDone() && operation->Waiter)
        operation->Waiter(*operation);
    // Read afresh, since a completion run during the wait may have released this handle, which
    // then reads None.
    return Status();
}

void AssetHandleBase::Release()
{
    if (m_Lease)
        m_Lease->Release();
}

std::shared_ptr<AsyncOperation> AssetHandleBase::Operation() const
{
    return IsValid() ? m_Lease->Operation : nullptr;
}

void AssetHandleBase::OnDone(std::function<void(const std::shared_ptr<Lease>&)> callback) const
{
    if (!IsValid() || !callback)
        return;
    // A strong pointer here would form a ring, lease to operation to callback to lease, and the
    // lease could not release itself when its last handle goes.
    std::weak_ptr<Lease> weak = m_Lease;
    m_Lease->Operation->OnCompleted(
        [weak, callback = std::move(callback)](AsyncOperation&)
        {
            if (auto lease = weak.lock(); lease && !lease->Released)
                callback(lease);
        });
}

std::shared_ptr<void> AssetHandleBase::UntypedResult() const
{
    return IsValid() && m_Lease->Operation->Status() == AssetStatus::Succeeded ? m_Lease->Operation->Result()
                                                                               : nullptr;
}

const std::shared_ptr<void>* AssetHandleBase::TypedResult() const
{
    if (Status() != AssetStatus::Succeeded)
        return nullptr;
    const auto& result = m_Lease->Operation->Result();
    return result ? &result : nullptr;
}
} // namespace platform
