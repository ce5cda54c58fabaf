/*
 * Finishes an operation once. Complete sets the done flag before it runs the callbacks, so one
 * registered by another callback runs at once and never joins the list being walked.
 */
#include "platform/scene/AsyncOperation.h"

#include "platform/device/Log.h"

namespace platform
{
void AsyncOperation::OnCompleted(std::function<void(AsyncOperation&)> callback)
{
    if (!callback)
        return;
    if (m_Done)
        callback(*this);
    else
        m_Callbacks.push_back(std::move(callback));
}

void AsyncOperation::Complete()
{
    if (m_Done)
        return;
    m_Done = true;
    s_InFlight.fetch_sub(1, std::memory_order_relaxed);
    m_Progress = 1.0f;
    auto callbacks = std::move(m_Callbacks);
    m_Callbacks.clear();
    for (auto& callback : callbacks)
    {
        // A callback that throws is logged and the rest still run.
        try
        {
            callback(*this);
        }
        catch (const std::exception& e)
        {
            Log().error("completion callback failed: {}", e.what());
        }
    }
}
} // namespace platform
