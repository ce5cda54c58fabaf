/*
 * Runs a piece of work in a forked child under ptrace, recording the system calls it enters, and
 * can kill it just before a chosen call or make chosen writes, fsyncs, closes or renames fail.
 * RunTraced forks and hands the child to RunChild, which resumes it from stop to stop until it
 * ends. A fault has two halves: the call is cancelled at its entry stop and its error is set at
 * the exit stop that follows. The child's stderr is read into the outcome's log once the run is
 * over.
 */
#include "SyscallTracer.h"

#include <cerrno>
#include <csignal>
#include <cstring>
#include <sys/mman.h>
#include <sys/ptrace.h>
#include <sys/syscall.h>
#include <sys/user.h>
#include <sys/wait.h>
#include <unistd.h>

namespace reliability
{
namespace
{
// Whether the child's descriptor names a file in `within` (or the directory itself).
bool IsWithin(pid_t child, long long fd, const std::string& within)
{
    // Leaves out the standard streams, so the child's messages to its log are neither counted nor
    // failed as writes of the save.
    if (fd <= 2)
        return false;
    if (within.empty())
        return true;
    std::error_code error;
    // The child is stopped at the call's entry here, so even a descriptor about to be closed still
    // has its link.
    const std::string target =
        std::filesystem::read_symlink("/proc/" + std::to_string(child) + "/fd/" + std::to_string(fd), error)
            .string();
    // The character after the prefix must be a slash: within "/t/case", "/t/case/a" matches but
    // "/t/case2/a" does not.
    return !error && target.compare(0, within.size(), within) == 0 &&
           (target.size() == within.size() || target[within.size()] == '/');
}

// Which fault kind a call belongs to, or -1.
int KindOf(pid_t child, long number, unsigned long long firstArgument, const std::string& within)
{
    // Called only for kinds whose first argument is a descriptor, so other calls cost no look into
    // /proc.
    const auto onFile = [&] { return IsWithin(child, static_cast<long long>(firstArgument), within); };
    switch (number)
    {
    case SYS_write:
    case SYS_pwrite64:
    case SYS_writev:
        return onFile() ? static_cast<int>(FaultKind::Write) : -1;
    case SYS_fsync:
    case SYS_fdatasync:
        return onFile() ? static_cast<int>(FaultKind::Fsync) : -1;
    case SYS_close:
        return onFile() ? static_cast<int>(FaultKind::Close) : -1;
#ifdef SYS_rename
    case SYS_rename:
#endif
    case SYS_renameat:
    case SYS_renameat2:
        // The first argument of a rename is a path or a directory descriptor, not the file, so
        // renames count wherever they point.
        return static_cast<int>(FaultKind::Rename);
    default:
        return -1;
    }
}

// Skips the call the child is entering: the kernel then runs no call at all.
bool CancelCall(pid_t child)
{
#if defined(__x86_64__)
    user_regs_struct regs{};
    if (::ptrace(PTRACE_GETREGS, child, nullptr, &regs) != 0)
        return false;
    // The kernel takes the call number from orig_rax after the entry stop, and -1 names no call.
    // The exit stop still comes, which is where SetResult steps in.
    regs.orig_rax = static_cast<unsigned long long>(-1);
    return ::ptrace(PTRACE_SETREGS, child, nullptr, &regs) == 0;
#else
    (void)child;
    return false;
#endif
}

// Makes the cancelled call return -1 with `error` in errno.
bool SetResult(pid_t child, int error)
{
#if defined(__x86_64__)
    user_regs_struct regs{};
    if (::ptrace(PTRACE_GETREGS, child, nullptr, &regs) != 0)
        return false;
    // The kernel returns an error as a negative errno, which the C library turns into -1 and
    // errno: EIO, 5, goes in as -5.
    regs.rax = static_cast<unsigned long long>(-static_cast<long long>(error));
    return ::ptrace(PTRACE_SETREGS, child, nullptr, &regs) == 0;
#else
    (void)child;
    (void)error;
    return false;
#endif
}

Outcome RunChild(pid_t child, const Plan& plan);

pid_t Wait(pid_t child, int& status)
{
    pid_t got;
    do
        got = ::waitpid(child, &status, __WALL);
    while (got < 0 && errno == EINTR);
    return got;
}

// Ends a child the tracer lost control of, so no stopped process outlives the test.
void Reap(pid_t child)
{
    int status = 0;
    ::kill(child, SIGKILL);
    Wait(child, status);
}
} // namespace

// The test looks for this error's text in the child's log, so the injected error and the expected
// message both come from here.
int ErrorFor(FaultKind kind)
{
    return kind == FaultKind::Write ? ENOSPC : EIO;
}

const char* Name(FaultKind kind)
{
    switch (kind)
    {
    case FaultKind::Write:
        return "write";
    case FaultKind::Fsync:
        return "fsync";
    case FaultKind::Close:
        return "close";
    case FaultKind::Rename:
        return "rename";
    }
    return "?";
}

// Faults need CancelCall and SetResult, which edit x86-64 registers; kills do not depend on them.
bool CanInjectFaults()
{
#if defined(__x86_64__)
    return true;
#else
    return false;
#endif
}

std::string CallName(long number)
{
    switch (number)
    {
    case SYS_openat:
        return "openat";
    case SYS_write:
        return "write";
    case SYS_fsync:
        return "fsync";
    case SYS_fdatasync:
        return "fdatasync";
    case SYS_close:
        return "close";
#ifdef SYS_rename
    case SYS_rename:
        return "rename";
#endif
    case SYS_renameat:
        return "renameat";
    case SYS_renameat2:
        return "renameat2";
    case SYS_unlink:
        return "unlink";
    case SYS_unlinkat:
        return "unlinkat";
    case SYS_newfstatat:
        return "newfstatat";
    case SYS_fstat:
        return "fstat";
    case SYS_exit_group:
        return "exit_group";
    default:
        return "syscall " + std::to_string(number);
    }
}

Outcome RunTraced(const std::function<bool()>& work, const Plan& plan)
{
    Outcome outcome;
    // The child's stderr goes to a file in memory: a pipe could fill up while the tracer waits.
    const int log = ::memfd_create("traced-stderr", MFD_CLOEXEC);
    if (log < 0)
    {
        outcome.Failure = std::string("memfd_create: ") + std::strerror(errno);
        return outcome;
    }
    // Closes the log on each return of the parent; the child leaves through _exit, which runs no
    // destructors.
    struct CloseLog
    {
        int Fd;
        ~CloseLog() { ::close(Fd); }
    } closeLog{log};
    const pid_t child = ::fork();
    if (child < 0)
    {
        outcome.Failure = std::string("fork: ") + std::strerror(errno);
        return outcome;
    }
    if (child == 0)
    {
        // Tracing must be on before the SIGSTOP, so that the stop is reported to the parent as its
        // tracer. If either call fails, the parent's first wait sees an exit instead of that stop.
        if (::dup2(log, STDERR_FILENO) < 0 || ::ptrace(PTRACE_TRACEME, 0, nullptr, nullptr) != 0)
            ::_exit(3);
        ::raise(SIGSTOP);
        bool ok = false;
        try
        {
            ok = work();
        }
        catch (const std::exception& failure)
        {
            // The exception's text reaches the parent through the log, and ok stays false, so the
            // child exits with 1.
            const std::string text = std::string(failure.what()) + "\n";
            [[maybe_unused]] const ssize_t written = ::write(STDERR_FILENO, text.data(), text.size());
        }
        catch (...)
        {
        }
        ::_exit(ok ? 0 : 1);
    }
    outcome = RunChild(child, plan);
    char buffer[4096];
    ssize_t got;
    off_t offset = 0;
    // The child's stderr shares this descriptor's file offset, which its writes have moved on, so
    // the log is read by explicit offsets from 0.
    while ((got = ::pread(log, buffer, sizeof buffer, offset)) > 0)
    {
        outcome.Log.append(buffer, static_cast<std::size_t>(got));
        offset += got;
    }
    return outcome;
}

namespace
{
// Steps a child stopped at its start through its calls under the plan, until it ends.
Outcome RunChild(pid_t child, const Plan& plan)
{
    Outcome outcome;
    std::string within;
    if (!plan.Within.empty())
    {
        // Links in /proc hold resolved paths, so the directory is resolved too. Trailing slashes
        // go because IsWithin expects the slash right after the prefix.
        std::error_code error;
        within = std::filesystem::weakly_canonical(plan.Within, error).string();
        while (within.size() > 1 && within.back() == '/')
            within.pop_back();
    }

    int status = 0;
    if (Wait(child, status) != child || !WIFSTOPPED(status) || WSTOPSIG(status) != SIGSTOP)
    {
        outcome.Failure = "the child did not stop for its tracer";
        Reap(child);
        return outcome;
    }
    // EXITKILL: should the test process die mid-case, no traced child is left stopped behind it.
    if (::ptrace(PTRACE_SETOPTIONS, child, nullptr, PTRACE_O_TRACESYSGOOD | PTRACE_O_EXITKILL) != 0)
    {
        outcome.Failure = std::string("ptrace options: ") + std::strerror(errno);
        Reap(child);
        return outcome;
    }

    // Starting at 0 drops the initial SIGSTOP instead of delivering it; later it carries one
    // signal of the child to the next resume.
    int deliver = 0;
    int pendingError = 0; // the errno of a call cancelled at its entry, set at its exit
    for (;;)
    {
        if (::ptrace(PTRACE_SYSCALL, child, nullptr, deliver) != 0)
        {
            outcome.Failure = std::string("ptrace resume: ") + std::strerror(errno);
            Reap(child);
            return outcome;
        }
        deliver = 0;
        if (Wait(child, status) != child)
        {
            outcome.Failure = std::string("waitpid: ") + std::strerror(errno);
            Reap(child);
            return outcome;
        }
        if (WIFEXITED(status))
        {
            // 0 and 1 are the work's own result, success or failure; a higher code means the run
            // itself went wrong.
            const int code = WEXITSTATUS(status);
            outcome.Succeeded = code == 0;
            if (code > 1)
                outcome.Failure = "the child could not be traced";
            return outcome;
        }
        if (WIFSIGNALED(status))
        {
            outcome.Failure = std::string("the child died of ") + ::strsignal(WTERMSIG(status));
            return outcome;
        }
        if (!WIFSTOPPED(status))
            continue;
        // PTRACE_O_TRACESYSGOOD marks call stops with the 0x80 bit, so 133 is a call stop while a
        // plain SIGTRAP, 5, is passed on as a signal.
        if (WSTOPSIG(status) != (SIGTRAP | 0x80))
        {
            deliver = WSTOPSIG(status); // a signal of the child's own: pass it on
            continue;
        }

        __ptrace_syscall_info info{};
        if (::ptrace(PTRACE_GET_SYSCALL_INFO, child, sizeof info, &info) <= 0)
        {
            outcome.Failure = std::string("ptrace call info: ") + std::strerror(errno);
            Reap(child);
            return outcome;
        }
        if (info.op == PTRACE_SYSCALL_INFO_EXIT)
        {
            // Counted only once the error is in place, so the test can tell a fault that never
            // happened from one that did.
            if (pendingError != 0)
            {
                if (!SetResult(child, pendingError))
                {
                    outcome.Failure = "cannot set a call's result";
                    Reap(child);
                    return outcome;
                }
                pendingError = 0;
                ++outcome.FaultsInjected;
            }
            continue;
        }
        if (info.op != PTRACE_SYSCALL_INFO_ENTRY)
            continue;

        const long number = static_cast<long>(info.entry.nr);
        // Calls count from 0 and are recorded before the kill: with KillBefore 2 the list ends
        // with three entries, the last naming the call that never ran.
        const std::size_t index = outcome.Calls.size();
        outcome.Calls.push_back(number);
        if (plan.KillBefore && *plan.KillBefore == index)
        {
            ::kill(child, SIGKILL);
            Wait(child, status);
            outcome.Killed = WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL;
            return outcome;
        }
        const int kind = KindOf(child, number, info.entry.args[0], within);
        if (kind < 0)
            continue;
        // Counted per kind from 0, cancelled calls included. Occurrence 1 fails only the second
        // call of the kind; without an occurrence they all fail.
        const std::size_t occurrence = outcome.CallsOf[kind]++;
        if (plan.Inject && static_cast<int>(plan.Inject->Kind) == kind &&
            (!plan.Inject->Occurrence || *plan.Inject->Occurrence == occurrence))
        {
            if (!CancelCall(child))
            {
                outcome.Failure = "this build cannot make a call fail";
                Reap(child);
                return outcome;
            }
            pendingError = ErrorFor(plan.Inject->Kind);
        }
    }
}
} // namespace
} // namespace reliability
