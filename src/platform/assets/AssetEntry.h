#pragma once
// One loaded (or loading) asset or content operation, shared by every handle of its key, and the
// leases that count those handles. When the last lease goes the entry dies: its result is dropped,
// its dependencies are released and OnFree runs (destroying a clone, cancelling downloads); results
// that arrive later are dropped. Frame thread only.

#include "platform/assets/AssetHandle.h"

#include <functional>
#include <map>
#include <memory>
#include <string>
#include <typeindex>

namespace platform
{
struct AssetEntry
{
    std::string Key;
    std::shared_ptr<AssetOperation> Operation;
    int References = 0;
    bool Dead = false; // released to zero: late results are dropped
    std::map<std::string, AssetHandle<void>, std::less<>> Dependencies;
    std::function<void()> OnFree; // e.g. destroy a clone

    // Fails the operation unless the entry died meanwhile.
    void Fail(const std::string& error, AssetFailure kind = AssetFailure::Other)
    {
        if (!Dead)
            Operation->Fail(error, kind);
    }
};

// One reference fewer; true when that was the last and the entry died.
inline bool Unreference(AssetEntry& entry)
{
    if (--entry.References > 0)
        return false;
    entry.Dead = true;
    entry.Operation->DropResult();
    auto dependencies = std::move(entry.Dependencies);
    entry.Dependencies.clear();
    for (auto& [key, handle] : dependencies)
        handle.Release();
    if (auto free = std::move(entry.OnFree))
        free();
    return true;
}

// A lease on `entry` whose release calls owner->Unreference(entry) while the owner lives.
template <class Owner>
std::shared_ptr<AssetHandleBase::Lease>
MakeLease(std::weak_ptr<Owner> owner, const std::shared_ptr<AssetEntry>& entry, std::type_index expected)
{
    auto lease = std::make_shared<AssetHandleBase::Lease>();
    lease->Operation = entry->Operation;
    lease->Expected = expected;
    lease->Key = entry->Key;
    lease->OnRelease = [owner = std::move(owner), entry]
    {
        if (auto alive = owner.lock())
            alive->Unreference(entry);
    };
    return lease;
}
} // namespace platform
