#include "images/pixmill_atomic_file.h"

#include <atomic>
#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <filesystem>
#include <sys/stat.h>
#include <system_error>
#include <unistd.h>

#include "files/input_files.h"
#include "images/pixmill_interrupt_cleanup.h"

namespace {

// The system's reason, in the words a user knows best for the commonest case.
std::string creationFailure(int error) {
    return error == ENOENT ? "no such folder" : std::strerror(error);
}

// A folder that cannot be opened or synced (some file systems refuse) leaves the rename to the
// system's own schedule; the file itself is complete either way.
void syncFolderOf(const std::string& path) {
    const std::size_t slash = path.find_last_of('/');
    const std::string folder = slash == std::string::npos ? "."
                               : slash == 0               ? "/"
                                                          : path.substr(0, slash);
    const int fd = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd >= 0) {
        ::fsync(fd);
        ::close(fd);
    }
}

} // namespace

std::string systemReason(int error) {
    return error != 0 ? std::strerror(error) : "the system gave no reason";
}

bool AtomicFile::open(const std::string& finalPath, std::string& reason) {
    abandon();
    if (const std::string input = inputFileNamedBy(finalPath); !input.empty()) {
        reason = "it is " +
                 (input == finalPath ? std::string("an input") : "\"" + input + "\", an input") +
                 " of this run";
        return false;
    }
    struct stat existing {};
    if (::stat(finalPath.c_str(), &existing) == 0 && !S_ISREG(existing.st_mode)) {
        // A device or a pipe (/dev/stdout, a FIFO) is written as it is: renaming a file over
        // it would replace it.
        stream_ = std::fopen(finalPath.c_str(), "wb");
        if (!stream_) {
            reason = "cannot write: " + systemReason(errno);
            return false;
        }
        return true;
    }
    static std::atomic<unsigned> counter{0};
    // The process id and a counter keep two writers of the same name apart; O_EXCL makes sure
    // an existing file is never taken over.
    for (int attempt = 0; attempt < 16; ++attempt) {
        std::string temp =
            finalPath + "." + std::to_string(getpid()) + "-" + std::to_string(++counter) + ".tmp";
        // Registered before it exists, so that an interrupt never misses it; nothing in the
        // creation allocates (see TempFileCreation).
        int slot = -1;
        int fd = -1;
        int error = 0;
        {
            const TempFileCreation creation;
            if (!creation.allowed()) {
                reason = "interrupted";
                return false;
            }
            slot = registerTempFile(temp.c_str());
            fd = ::open(temp.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
            error = errno;
        }
        if (fd < 0) {
            unregisterTempFile(slot);
            if (error == EEXIST)
                continue;
            reason = "cannot create the file: " + creationFailure(error);
            return false;
        }
        stream_ = fdopen(fd, "wb");
        if (!stream_) {
            reason = "cannot write: " + systemReason(errno);
            ::close(fd);
            ::unlink(temp.c_str());
            unregisterTempFile(slot);
            return false;
        }
        finalPath_ = finalPath;
        tempPath_ = temp;
        slot_ = slot;
        return true;
    }
    reason = "cannot find a free temporary name next to it";
    return false;
}

bool AtomicFile::commit(std::string& reason) {
    if (!stream_) {
        reason = "no file is open";
        return false;
    }
    // The first failure's errno is the reason; a stream whose earlier write failed reports
    // that failure's errno through the flush of what is left, or none.
    errno = 0;
    bool flushed = std::fflush(stream_) == 0 && !std::ferror(stream_);
    int error = flushed ? 0 : errno;
    // On the disk before it has the final name: a power cut must not leave an empty file there.
    if (flushed && !tempPath_.empty() && ::fsync(fileno(stream_)) != 0) {
        flushed = false;
        error = errno;
    }
    errno = 0;
    const bool closed = std::fclose(stream_) == 0;
    if (!closed && error == 0)
        error = errno;
    stream_ = nullptr;
    if (!flushed || !closed) {
        reason = "write failed: " + systemReason(error);
        abandon();
        return false;
    }
    if (tempPath_.empty())
        return true; // written in place
    std::error_code renameError;
    std::filesystem::rename(tempPath_, finalPath_, renameError);
    if (renameError) {
        reason = "cannot rename the finished file into place: " + renameError.message();
        abandon();
        return false;
    }
    tempPath_.clear();
    unregisterTempFile(slot_);
    slot_ = -1;
    // And the rename itself on the disk, which is the folder's to record.
    syncFolderOf(finalPath_);
    return true;
}

void AtomicFile::abandon() {
    if (stream_) {
        std::fclose(stream_);
        stream_ = nullptr;
    }
    if (!tempPath_.empty()) {
        ::unlink(tempPath_.c_str());
        tempPath_.clear();
    }
    unregisterTempFile(slot_);
    slot_ = -1;
}
