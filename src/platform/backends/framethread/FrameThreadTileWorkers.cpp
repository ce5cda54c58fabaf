// The renderer's band workers in a build without threads: every band is drawn on the calling
// thread, in order.
#include "platform/render/TileWorkers.h"

namespace platform
{
namespace
{
TileWorkers* g_Shared = nullptr;
} // namespace

struct TileWorkers::Pool
{
};

TileWorkers::TileWorkers(int) : m_Pool(std::make_unique<Pool>()) {}
TileWorkers::~TileWorkers() = default;

int TileWorkers::ThreadCount() const
{
    return 0;
}

void TileWorkers::Run(int count, const std::function<void(int)>& job)
{
    for (int i = 0; i < count; ++i)
        job(i);
}

// Nothing runs beside the frame here, and running the task inline would surprise a caller that
// posts while holding its own lock: the caller makes the work itself when it needs it.
bool TileWorkers::Post(std::function<void()>)
{
    return false;
}

void TileWorkers::SetShared(TileWorkers* workers)
{
    g_Shared = workers;
}

TileWorkers* TileWorkers::Shared()
{
    return g_Shared;
}

void TileWorkers::ParallelFor(int count, const std::function<void(int)>& job)
{
    for (int i = 0; i < count; ++i)
        job(i);
}
} // namespace platform
