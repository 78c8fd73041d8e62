#include "images/pixmill_atomic_file.h"

#include <atomic>
#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <filesystem>
#include <sys/stat.h>
#include <system_error>
#include <unistd.h>

#include "images/pixmill_interrupt_cleanup.h"

namespace {

// The system's reason, in the words a user knows best for the commonest case.
std::string creationFailure(int error) {
    return error == ENOENT ? "no such folder" : std::strerror(error);
}

} // namespace

std::string systemReason(int error) {
    return error != 0 ? std::strerror(error) : "the system gave no reason";
}

bool AtomicFile::open(const std::string& finalPath, std::string& reason) {
    abandon();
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
        // Registered before it exists, so that an interrupt never misses it.
        const int slot = registerTempFile(temp.c_str());
        int fd = ::open(temp.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
        if (fd < 0) {
            const int error = errno;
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
    const bool flushed = std::fflush(stream_) == 0 && !std::ferror(stream_);
    int error = flushed ? 0 : errno;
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
