/*
 * Runs the importer program as a child process and turns what it writes to standard output into
 * meshes, or into a sentence saying why there are none. importInSandbox finds the program; a Child
 * starts it in its constructor and collects the answer in wait(), which blocks the caller while it
 * alternates between reading the pipe and checking time, memory and answer size. The answer is
 * decoded only after the child has gone. The program can be overridden for the whole process,
 * under a lock.
 */
#include "meshfiles/mesh_sandbox.h"

#include <cerrno>
#include <chrono>
#include <csignal>
#include <cstring>
#include <fcntl.h>
#include <fstream>
#include <mutex>
#include <poll.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

#include "files/program_folder.h"
#include "meshfiles/import_cache.h"
#include "meshfiles/importer_confinement.h"
#include "meshfiles/mesh_wire.h"

extern char** environ;

namespace {

constexpr const char* ProgramName = "kestrel-mesh-import";
// How often the child's memory and time are looked at while it is quiet.
constexpr int WatchMilliseconds = 10;
constexpr int PipeBytes = 1 << 20;

std::mutex programLock;
std::string programOverride;

bool executable(const std::string& path) {
    return !path.empty() && ::access(path.c_str(), X_OK) == 0;
}

std::string besideRunningProgram() {
    const std::string folder = programFolder();
    return folder.empty() ? std::string() : folder + "/" + ProgramName;
}

// The second field of statm is the resident size in pages: 262144 pages of 4096 bytes are 1 GB. If
// the file cannot be read, the count stays 0 and the memory check passes.
std::size_t residentBytes(pid_t pid) {
    std::ifstream statm("/proc/" + std::to_string(pid) + "/statm");
    std::size_t total = 0, resident = 0;
    statm >> total >> resident;
    return resident * static_cast<std::size_t>(::sysconf(_SC_PAGESIZE));
}

std::string megabytes(std::size_t bytes) {
    return std::to_string(bytes >> 20) + " MB";
}

// Owns the process and the read end of its pipe. pid_ is above 0 only while there is a child still
// to be reaped, and out_ is -1 once the pipe is closed. Code that reaps the child must set pid_ to
// -1, or the destructor would signal a number the system may have given to another process.
class Child {
  public:
    Child(const std::string& program, const std::string& path, const MeshImportLimits& limits)
        : limits_(limits) {
        int fds[2];
        // Close-on-exec keeps both ends out of other programs this process starts; the copy made
        // on descriptor 1 below stays open in the child. A stray write end would hide the end of
        // the answer, so the parent closes its own after the spawn.
        if (::pipe2(fds, O_CLOEXEC) != 0) {
            failure_ = std::string("cannot run the importer: ") + std::strerror(errno);
            return;
        }
        // The order is the one the importer's main reads, seven entries counting the program name.
        // It turns down numbers that are not above 0, so limits left at their defaults end the
        // child with a usage status.
        const std::string args[] = {program,
                                    std::to_string(limits.memoryBytes),
                                    std::to_string(limits.seconds),
                                    std::to_string(limits.openFiles),
                                    std::to_string(limits.triangles),
                                    std::to_string(limits.vertices),
                                    path};
        char* argv[8];
        for (int i = 0; i < 7; ++i)
            argv[i] = const_cast<char*>(args[i].c_str());
        argv[7] = nullptr;

        posix_spawn_file_actions_t actions;
        posix_spawn_file_actions_init(&actions);
        posix_spawn_file_actions_addopen(&actions, 0, "/dev/null", O_RDONLY, 0);
        posix_spawn_file_actions_adddup2(&actions, fds[1], 1);
        // Every signal at its default and none blocked: the caller may ignore SIGPIPE or block
        // SIGINT, which must not keep the child alive when its answer is no longer wanted.
        posix_spawnattr_t attributes;
        posix_spawnattr_init(&attributes);
        sigset_t all, none;
        sigfillset(&all);
        sigemptyset(&none);
        posix_spawnattr_setsigdefault(&attributes, &all);
        posix_spawnattr_setsigmask(&attributes, &none);
        posix_spawnattr_setflags(&attributes, POSIX_SPAWN_SETSIGDEF | POSIX_SPAWN_SETSIGMASK);
        const int error =
            ::posix_spawn(&pid_, program.c_str(), &actions, &attributes, argv, environ);
        posix_spawn_file_actions_destroy(&actions);
        posix_spawnattr_destroy(&attributes);
        ::close(fds[1]);
        if (error != 0) {
            ::close(fds[0]);
            pid_ = -1;
            failure_ = "cannot run the importer " + program + ": " + std::strerror(error);
            return;
        }
        // Read without blocking: a grandchild holding the pipe open must not hold us.
        ::fcntl(fds[0], F_SETFL, O_NONBLOCK);
        // A million triangles are some 50 MB of answer: a wider pipe takes it in fewer turns.
        ::fcntl(fds[0], F_SETPIPE_SZ, PipeBytes);
        out_ = fds[0];
    }

    ~Child() {
        if (out_ >= 0)
            ::close(out_);
        if (pid_ > 0) {
            ::kill(pid_, SIGKILL);
            int status = 0;
            while (::waitpid(pid_, &status, 0) < 0 && errno == EINTR) {
            }
        }
    }

    // Reads the answer until the child has ended or is ended; the reason when it failed.
    SandboxAnswer wait() {
        if (pid_ <= 0)
            return {std::nullopt, failure_};
        const auto start = std::chrono::steady_clock::now();
        const auto deadline = start + std::chrono::seconds(limits_.seconds);
        auto watched = start;
        int status = 0;
        bool ended = false;
        while (!ended) {
            // Read before asking whether the child has ended: a child facing a full pipe blocks in
            // its write and would not end. With the pipe closed there is nothing to poll, and the
            // short sleep keeps the loop from spinning.
            if (out_ >= 0)
                readAvailable();
            else
                ::usleep(1000);
            const pid_t done = ::waitpid(pid_, &status, WNOHANG);
            if (done == pid_ || (done < 0 && errno == ECHILD)) {
                // Stays false on ECHILD, where waitpid gave no status to examine below.
                ended = done == pid_;
                pid_ = -1;
                if (out_ >= 0)
                    drain();
                // Leaves before the checks below, which need a live pid; a child found ended just
                // past the deadline still has its answer taken.
                break;
            }
            if (std::chrono::steady_clock::now() > deadline)
                return stop("took longer than " + std::to_string(limits_.seconds) + " s");
            const auto now = std::chrono::steady_clock::now();
            if (now - watched > std::chrono::milliseconds(WatchMilliseconds)) {
                watched = now;
                if (residentBytes(pid_) > limits_.memoryBytes)
                    return stop("needed more than " + megabytes(limits_.memoryBytes));
            }
            // The answer piles up in this process, not in the child. One read may carry it up to 1
            // MB past the bound before this is seen.
            if (answer_.size() > limits_.memoryBytes)
                return stop("gave a larger answer than " + megabytes(limits_.memoryBytes));
        }
        // Status 0 means the whole answer was written, not that the mesh file was good: a file the
        // library cannot read is an error among the import's messages.
        if (ended && WIFEXITED(status) && WEXITSTATUS(status) == 0) {
            std::optional<ImportedMeshes> meshes = decodeImport(answer_);
            if (meshes)
                return {std::move(meshes), ""};
            return failed("gave an answer that cannot be read");
        }
        if (!ended) {
            // Reaped by the system (a caller that ignores SIGCHLD): the answer is all there is.
            if (std::optional<ImportedMeshes> meshes = decodeImport(answer_))
                return {std::move(meshes), ""};
            return failed("ended without an answer");
        }
        if (WIFEXITED(status)) {
            if (WEXITSTATUS(status) == ImporterOutOfMemory)
                return failed("needed more than " + megabytes(limits_.memoryBytes));
            return failed("ended with status " + std::to_string(WEXITSTATUS(status)));
        }
        const int signal = WTERMSIG(status);
        if (signal == SIGABRT)
            return failed("aborted");
        // SIGXCPU at the CPU limit, SIGKILL a second after it.
        if (signal == SIGXCPU || signal == SIGKILL)
            return failed("took longer than " + std::to_string(limits_.seconds) + " s");
        const char* name = sigabbrev_np(signal);
        return failed("crashed: " + (name ? "SIG" + std::string(name) : std::to_string(signal)));
    }

  private:
    static SandboxAnswer failed(const std::string& how) {
        return {std::nullopt, "the importer failed (" + how + ")"};
    }

    // SIGKILL cannot be caught, so the blocking wait below needs no time limit. The status is
    // dropped because the reason is already known.
    SandboxAnswer stop(const std::string& how) {
        ::kill(pid_, SIGKILL);
        int status = 0;
        while (::waitpid(pid_, &status, 0) < 0 && errno == EINTR) {
        }
        pid_ = -1;
        return failed(how);
    }

    void readAvailable() {
        pollfd p{out_, POLLIN, 0};
        const int ready = ::poll(&p, 1, WatchMilliseconds);
        if (ready <= 0)
            return; // quiet, or interrupted: the watch comes round again
        const ssize_t n = readInto();
        if (n == 0 || (n < 0 && errno != EINTR && errno != EAGAIN)) {
            ::close(out_); // the end of the answer, or a pipe that can no longer be read
            out_ = -1;
        }
    }

    // Reads what the pipe holds onto the end of the answer.
    ssize_t readInto() {
        chunk_.resize(PipeBytes);
        const ssize_t n = ::read(out_, chunk_.data(), chunk_.size());
        if (n > 0)
            answer_.append(chunk_.data(), static_cast<std::size_t>(n));
        return n;
    }

    // What is left in the pipe after the child has gone.
    void drain() {
        // The child may end with data still in the pipe. Reads do not block, so if a grandchild
        // holds the write end open, read fails with EAGAIN and the loop ends.
        while (readInto() > 0 && answer_.size() <= limits_.memoryBytes) {
        }
        ::close(out_);
        out_ = -1;
    }

    MeshImportLimits limits_;
    pid_t pid_ = -1;
    int out_ = -1;
    std::string answer_;
    std::vector<char> chunk_;
    std::string failure_;
};

} // namespace

// An override is returned untested, so a wrong one shows as a failed spawn; the other candidates
// must be executable, and the first match wins.
std::string meshImporterProgram() {
    {
        std::lock_guard<std::mutex> lock(programLock);
        if (!programOverride.empty())
            return programOverride;
    }
    for (const std::string& candidate :
         {besideRunningProgram(), std::string(KESTREL_MESH_IMPORTER_BUILT),
          std::string(KESTREL_MESH_IMPORTER_INSTALLED)}) {
        if (executable(candidate))
            return candidate;
    }
    return "";
}

// An empty name brings back the search. The cache is cleared after the override is in place: the
// other way round, an import begun in between could store an answer from the old program.
void setMeshImporterProgram(const std::string& program) {
    {
        std::lock_guard<std::mutex> lock(programLock);
        programOverride = program;
    }
    clearImportCache(); // answers of another importer
}

SandboxAnswer importInSandbox(const std::string& path, const MeshImportLimits& limits) {
    const std::string program = meshImporterProgram();
    if (program.empty())
        return {std::nullopt, std::string("the importer program ") + ProgramName +
                                  " is not installed next to this program"};
    Child child(program, path, limits);
    return child.wait();
}
