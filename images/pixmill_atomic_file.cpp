#include "images/pixmill_atomic_file.h"

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <filesystem>
#include <system_error>
#include <unistd.h>

bool AtomicFile::open(const std::string& finalPath, std::string& reason) {
    abandon();
    static unsigned counter = 0;
    // The process id and a counter keep two writers of the same name apart; O_EXCL makes sure
    // an existing file is never taken over.
    for (int attempt = 0; attempt < 16; ++attempt) {
        std::string temp =
            finalPath + "." + std::to_string(getpid()) + "-" + std::to_string(++counter) + ".tmp";
        int fd = ::open(temp.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
        if (fd < 0) {
            if (errno == EEXIST)
                continue;
            reason = std::string("cannot create a file in its folder: ") + std::strerror(errno);
            return false;
        }
        stream_ = fdopen(fd, "wb");
        if (!stream_) {
            reason = std::string("cannot write: ") + std::strerror(errno);
            ::close(fd);
            ::unlink(temp.c_str());
            return false;
        }
        finalPath_ = finalPath;
        tempPath_ = temp;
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
    bool written = std::fflush(stream_) == 0 && !std::ferror(stream_);
    int savedErrno = errno;
    bool closed = std::fclose(stream_) == 0;
    stream_ = nullptr;
    if (!written || !closed) {
        reason = std::string("write failed: ") + std::strerror(written ? errno : savedErrno);
        abandon();
        return false;
    }
    std::error_code error;
    std::filesystem::rename(tempPath_, finalPath_, error);
    if (error) {
        reason = "cannot rename the finished file into place: " + error.message();
        abandon();
        return false;
    }
    tempPath_.clear();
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
}
