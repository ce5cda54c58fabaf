#pragma once
// Runs a piece of work in a forked child under ptrace and steps it from one system call to the
// next, so a test can SIGKILL it just before its Nth call or make chosen calls fail as a full or
// broken disk would. The tracer watches the real calls the kernel sees, whichever library made
// them, so a save that switches from raw descriptors to streams is still covered call by call.
//
// The work runs only in the child: the test process keeps its own files, memory and threads, and
// the child ends with _exit, so no handler of the test runner runs twice.

#include <cstddef>
#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <vector>

namespace reliability
{
// The kinds of call a fault can hit. For the ones that take a descriptor, only calls on files in
// the plan's directory count, so neither the log lines of a failing save nor the sanitizers' own
// probes are the ones that fail.
enum class FaultKind
{
    Write,  // write, pwrite64, writev: ENOSPC
    Fsync,  // fsync, fdatasync: EIO
    Close,  // close: EIO
    Rename, // rename, renameat, renameat2: EIO
};
inline constexpr FaultKind AllFaultKinds[] = {FaultKind::Write, FaultKind::Fsync, FaultKind::Close,
                                              FaultKind::Rename};
const char* Name(FaultKind kind);
// The errno a fault of that kind gives.
int ErrorFor(FaultKind kind);

struct Fault
{
    FaultKind Kind = FaultKind::Write;
    // Which call of that kind fails, counted from 0; none: every one of them.
    std::optional<std::size_t> Occurrence;
};

struct Plan
{
    // SIGKILL the child when it is about to make this call (counted from 0), before the kernel
    // runs it.
    std::optional<std::size_t> KillBefore;
    std::optional<Fault> Inject;
    // Where the files of the work live: calls on descriptors elsewhere are never faulted or
    // counted as a fault kind's. Empty: every descriptor above stderr.
    std::filesystem::path Within;
};

struct Outcome
{
    bool Killed = false;    // by the plan's SIGKILL
    bool Succeeded = false; // the work ran to its end and returned true
    std::string Failure;    // the tracer itself could not run the child
    std::string Log;        // what the child wrote to stderr, and the text of an exception it threw
    std::size_t FaultsInjected = 0;
    std::vector<long> Calls; // system call numbers, in order, up to the kill
    // How many calls of each fault kind the child made (what a fault's Occurrence can pick).
    std::size_t CallsOf[4] = {};
};

// Whether this build can make calls fail (it rewrites registers, which is per architecture).
bool CanInjectFaults();

// Forks, runs `work` in the child under the plan and waits for the child to end.
Outcome RunTraced(const std::function<bool()>& work, const Plan& plan = {});

std::string CallName(long number);
} // namespace reliability
