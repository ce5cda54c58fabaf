#pragma once
// Letting go of an asset handle exactly once.

struct AssetRequestUtility
{
    // Releases a valid handle and leaves the caller's handle empty; an empty one is left alone, so
    // releasing twice is harmless. Works for any handle with IsValid() and Release().
    template <class Handle> static void SafeRelease(Handle& handle)
    {
        if (!handle.IsValid())
            return;
        handle.Release();
        handle = Handle();
    }
};
