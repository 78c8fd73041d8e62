#include "meshfiles/mesh_io_system.h"

#include <algorithm>
#include <cerrno>
#include <climits>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <filesystem>
#include <sys/stat.h>
#include <unistd.h>

#include <assimp/IOStream.hpp>

namespace {

// A read-only stream over a descriptor of a regular file whose size was known when opened.
class FileStream : public Assimp::IOStream {
  public:
    FileStream(int fd, std::size_t size) : fd_(fd), size_(size) {}
    ~FileStream() override { ::close(fd_); }

    size_t Read(void* buffer, size_t size, size_t count) override {
        if (size == 0 || count == 0)
            return 0;
        // Never more than the file holds: a count read from the file does not size the read.
        const std::size_t left = size_ > position_ ? size_ - position_ : 0;
        const std::size_t items = std::min(count, left / size);
        std::size_t done = 0;
        char* out = static_cast<char*>(buffer);
        while (done < items * size) {
            const ssize_t n =
                ::pread(fd_, out + done, items * size - done, static_cast<off_t>(position_ + done));
            if (n < 0 && errno == EINTR)
                continue;
            if (n <= 0)
                break;
            done += static_cast<std::size_t>(n);
        }
        position_ += done;
        return done / size;
    }
    size_t Write(const void*, size_t, size_t) override { return 0; }
    aiReturn Seek(size_t offset, aiOrigin origin) override {
        std::size_t base = origin == aiOrigin_SET ? 0 : origin == aiOrigin_CUR ? position_ : size_;
        if (offset > size_ || base > size_ - offset)
            return aiReturn_FAILURE;
        position_ = base + offset;
        return aiReturn_SUCCESS;
    }
    size_t Tell() const override { return position_; }
    size_t FileSize() const override { return size_; }
    void Flush() override {}

  private:
    int fd_;
    std::size_t size_;
    std::size_t position_ = 0;
};

// The folder the mesh file really is in: a link to a mesh file elsewhere reads that file, and
// the files beside it.
std::string canonicalFolder(const std::string& meshPath) {
    std::error_code ec;
    std::filesystem::path folder = std::filesystem::weakly_canonical(meshPath, ec).parent_path();
    std::string text = folder.string();
    if (text.empty() || text.back() != '/')
        text += '/';
    return text;
}

} // namespace

MeshIoSystem::MeshIoSystem(const std::string& meshPath, std::size_t largestFile)
    : folder_(canonicalFolder(meshPath)), largestFile_(largestFile) {}

int MeshIoSystem::openInside(const char* file, std::string& reason,
                             std::string* resolvedPath) const {
    // Names are resolved as the process sees them (relative to the working folder, where the
    // mesh file's own name is too); links are followed before the folder is compared.
    char resolved[PATH_MAX];
    if (::realpath(file, resolved) == nullptr) {
        reason = std::strerror(errno);
        return -1;
    }
    if (std::strncmp(resolved, folder_.c_str(), folder_.size()) != 0) {
        reason = "outside the mesh file's folder";
        return -1;
    }
    // Opened without blocking, then judged on what was opened, so that nothing can be swapped
    // in between the check and the read; a FIFO would otherwise block the open for ever.
    const int fd = ::open(resolved, O_RDONLY | O_NONBLOCK | O_CLOEXEC | O_NOCTTY);
    if (fd < 0) {
        reason = std::strerror(errno);
        return -1;
    }
    struct stat st {};
    if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
        ::close(fd);
        reason = "not a regular file";
        return -1;
    }
    if (static_cast<unsigned long long>(st.st_size) > largestFile_) {
        ::close(fd);
        reason = std::to_string(st.st_size) + " bytes, more than the " +
                 std::to_string(largestFile_ >> 20) + " MB a mesh import may read";
        return -1;
    }
    ::fcntl(fd, F_SETFL, ::fcntl(fd, F_GETFL) & ~O_NONBLOCK);
    if (resolvedPath)
        *resolvedPath = resolved;
    return fd;
}

bool MeshIoSystem::Exists(const char* file) const {
    std::string reason;
    const int fd = openInside(file, reason);
    if (fd < 0) {
        // A name that is simply not there is the importer's to report, if it matters.
        if (reason != std::strerror(ENOENT))
            refuse(file, reason);
        return false;
    }
    ::close(fd);
    return true;
}

Assimp::IOStream* MeshIoSystem::Open(const char* file, const char* mode) {
    if (mode == nullptr || std::strchr(mode, 'w') != nullptr || std::strchr(mode, 'a') != nullptr ||
        std::strchr(mode, '+') != nullptr) {
        refuse(file, "not opened for writing");
        return nullptr;
    }
    std::string reason, resolved;
    const int fd = openInside(file, reason, &resolved);
    if (fd < 0) {
        if (reason != std::strerror(ENOENT))
            refuse(file, reason);
        return nullptr;
    }
    if (std::find(opened_.begin(), opened_.end(), resolved) == opened_.end())
        opened_.push_back(resolved);
    struct stat st {};
    ::fstat(fd, &st);
    return new FileStream(fd, static_cast<std::size_t>(st.st_size));
}

void MeshIoSystem::Close(Assimp::IOStream* stream) {
    delete stream;
}

void MeshIoSystem::refuse(const char* file, const std::string& reason) const {
    std::string line = "\"" + std::string(file) + "\" not read: " + reason;
    if (std::find(refusals_.begin(), refusals_.end(), line) == refusals_.end())
        refusals_.push_back(std::move(line));
}
