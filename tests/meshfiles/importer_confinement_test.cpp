// What the importer process may still do once confined: read, and nothing else that matters.
#include <gtest/gtest.h>

#include <cerrno>
#include <fcntl.h>
#include <sys/resource.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <unistd.h>

#include "meshfiles/importer_confinement.h"

namespace {

// In a child, as the importer does it: 0 when every check held, else the number of the first
// that did not.
int confinedChild() {
    MeshImportLimits limits = meshImportLimits();
    limits.seconds = 7;
    limits.openFiles = 16;
    const char* reason = "";
    if (!confineImporter(limits, reason))
        return 1;
    if (::fcntl(3, F_GETFD) != -1)
        return 9; // descriptors beyond the standard three are closed
    if (::open("/proc/self/status", O_RDONLY) < 0)
        return 2;
    const char* created = "kestrel_confinement_probe";
    if (::open(created, O_WRONLY | O_CREAT, 0600) >= 0 || errno != EPERM)
        return 3;
    if (::open("/proc/self/status", O_RDWR) >= 0 || errno != EPERM)
        return 4;
    if (::socket(AF_INET, SOCK_STREAM, 0) >= 0 || errno != EPERM)
        return 5;
    char* const argv[] = {const_cast<char*>("/bin/true"), nullptr};
    if (::execv("/bin/true", argv) == 0 || errno != EPERM)
        return 6;
    if (::unlink("/tmp") == 0 || errno != EPERM)
        return 7;
    rlimit cpu{};
    if (::getrlimit(RLIMIT_CPU, &cpu) != 0 || cpu.rlim_cur != 7)
        return 8;
    return 0;
}

TEST(ImporterConfinement, LeavesReadingOnly) {
    const int extra = ::open("/proc/self/status", O_RDONLY); // must not reach the importer
    ASSERT_GE(extra, 0);
    const pid_t child = fork();
    if (child == 0)
        _exit(confinedChild());
    ::close(extra);
    int status = 0;
    ASSERT_EQ(waitpid(child, &status, 0), child);
    ASSERT_TRUE(WIFEXITED(status)) << status;
    EXPECT_EQ(WEXITSTATUS(status), 0) << "check " << WEXITSTATUS(status) << " did not hold";
}

} // namespace
