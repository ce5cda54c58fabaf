#pragma once
// Whether this build can start threads of its own. A page without shared memory cannot (the
// browser build is single-threaded): there, what would go to a thread runs on the calling thread
// instead, at once.

namespace platform
{
constexpr bool CanStartThreads()
{
#if defined(__EMSCRIPTEN__) && !defined(__EMSCRIPTEN_PTHREADS__)
    return false;
#else
    return true;
#endif
}
} // namespace platform
