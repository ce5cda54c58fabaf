/*
 * Tracks one non-owning, file-local pointer: the first load claims it, and only that instance's
 * unload or destruction clears it.
 */
#include "core/PreloadedData.h"

namespace
{
PreloadedData* g_Current = nullptr;
}

PreloadedData* PreloadedData::Current()
{
    return g_Current;
}

void PreloadedData::OnLoaded()
{
    if (!g_Current)
        g_Current = this;
}

void PreloadedData::OnUnloaded()
{
    if (g_Current == this)
        g_Current = nullptr;
}

PreloadedData::~PreloadedData()
{
    OnUnloaded();
}
