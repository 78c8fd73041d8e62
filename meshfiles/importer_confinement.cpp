/*
 * Confines the calling process by resource limits, an exit on failed allocation and a seccomp
 * filter, none of which it undoes later. The limits come first and can fail the whole call; the
 * filter comes last, refuses setrlimit among others, and its own failure is not reported.
 * Descriptors are closed before all of these.
 */
#include "meshfiles/importer_confinement.h"

#include <cerrno>
#include <csignal>
#include <fcntl.h>
#include <initializer_list>
#include <new>
#include <seccomp.h>
#include <sys/prctl.h>
#include <sys/resource.h>
#include <unistd.h>

#if defined(__SANITIZE_ADDRESS__)
#define KESTREL_ADDRESS_SANITIZER 1
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
#define KESTREL_ADDRESS_SANITIZER 1
#endif
#endif

namespace {

// Soft and hard limit get the same value, so a process without privileges cannot raise it again.
bool limit(int resource, rlim_t value) {
    const rlimit r{value, value};
    return ::setrlimit(resource, &r) == 0;
}

// Called by operator new in place of throwing; the exit status carries the reason to the parent.
// _exit runs no destructors or exit handlers.
[[noreturn]] void outOfMemory() {
    ::_exit(ImporterOutOfMemory);
}

// Calls are allowed unless listed. A refused one fails with EPERM and the process goes on, so a
// library that merely tries one can still finish.
void filterSystemCalls() {
    scmp_filter_ctx filter = seccomp_init(SCMP_ACT_ALLOW);
    if (filter == nullptr)
        return;
    const int refused[] = {
        SCMP_SYS(execve),     SCMP_SYS(execveat),
        SCMP_SYS(fork),       SCMP_SYS(vfork),
        SCMP_SYS(ptrace),     SCMP_SYS(socket),
        SCMP_SYS(socketpair), SCMP_SYS(connect),
        SCMP_SYS(bind),       SCMP_SYS(listen),
        SCMP_SYS(accept),     SCMP_SYS(accept4),
        SCMP_SYS(unlink),     SCMP_SYS(unlinkat),
        SCMP_SYS(rename),     SCMP_SYS(renameat),
        SCMP_SYS(renameat2),  SCMP_SYS(mkdir),
        SCMP_SYS(mkdirat),    SCMP_SYS(rmdir),
        SCMP_SYS(link),       SCMP_SYS(linkat),
        SCMP_SYS(symlink),    SCMP_SYS(symlinkat),
        SCMP_SYS(chmod),      SCMP_SYS(fchmodat),
        SCMP_SYS(chown),      SCMP_SYS(fchownat),
        SCMP_SYS(truncate),   SCMP_SYS(creat),
        SCMP_SYS(setrlimit),  SCMP_SYS(mknod),
        SCMP_SYS(mknodat),    SCMP_SYS(process_vm_writev),
    };
    bool ok = true;
    for (int call : refused)
        ok = ok && seccomp_rule_add(filter, SCMP_ACT_ERRNO(EPERM), call, 0) == 0;
    // Files are opened for reading only.
    for (const scmp_datum_t flag : {scmp_datum_t{O_WRONLY}, scmp_datum_t{O_RDWR}}) {
        // The access mode is a two-bit value, not separate flags, so each writing mode needs its
        // own masked comparison. The flags are argument 1 of open but argument 2 of openat, which
        // takes a directory first.
        ok = ok && seccomp_rule_add(filter, SCMP_ACT_ERRNO(EPERM), SCMP_SYS(open), 1,
                                    SCMP_A1(SCMP_CMP_MASKED_EQ, O_ACCMODE, flag)) == 0;
        ok = ok && seccomp_rule_add(filter, SCMP_ACT_ERRNO(EPERM), SCMP_SYS(openat), 1,
                                    SCMP_A2(SCMP_CMP_MASKED_EQ, O_ACCMODE, flag)) == 0;
    }
    // Needed besides the access modes, because O_RDONLY with O_CREAT would still create a file.
    ok = ok && seccomp_rule_add(filter, SCMP_ACT_ERRNO(EPERM), SCMP_SYS(open), 1,
                                SCMP_A1(SCMP_CMP_MASKED_EQ, O_CREAT, O_CREAT)) == 0;
    ok = ok && seccomp_rule_add(filter, SCMP_ACT_ERRNO(EPERM), SCMP_SYS(openat), 1,
                                SCMP_A2(SCMP_CMP_MASKED_EQ, O_CREAT, O_CREAT)) == 0;
    // One rule that could not be added leaves the filter unloaded, never half a filter. Releasing
    // it afterwards frees only the library's copy.
    if (ok)
        seccomp_load(filter);
    seccomp_release(filter);
}

} // namespace

// The reason is set only when false is returned; limits set before the failure stay in force.
bool confineImporter(const MeshImportLimits& limits, const char*& reason) {
    // Nobody waits for an answer once the caller is gone.
    ::prctl(PR_SET_PDEATHSIG, SIGKILL);
    // Whatever the parent left open (a scene file, a socket of the window system) is not the
    // importer's to see.
    ::close_range(3, ~0U, 0);
#ifndef KESTREL_ADDRESS_SANITIZER
    if (!limit(RLIMIT_AS, limits.memoryBytes)) {
        reason = "address space";
        return false;
    }
#endif
    // The soft limit sends SIGXCPU, the hard one a second later SIGKILL.
    const rlimit cpu{rlim_t(limits.seconds), rlim_t(limits.seconds) + 1};
    if (::setrlimit(RLIMIT_CPU, &cpu) != 0) {
        reason = "CPU time";
        return false;
    }
    if (!limit(RLIMIT_NOFILE, rlim_t(limits.openFiles)) || !limit(RLIMIT_CORE, 0)) {
        reason = "open files";
        return false;
    }
    std::set_new_handler(outOfMemory);
    filterSystemCalls();
    return true;
}
