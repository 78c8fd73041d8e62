/*
 * Hands a scanner its bytes through one read call, from a memory block tracked by an offset or
 * from a stdio stream that keeps its own place.
 */
#include "syntax/syntax_input.h"

#include <algorithm>
#include <cerrno>
#include <cstring>

SyntaxInput SyntaxInput::file(std::FILE* file) {
    SyntaxInput input;
    input.file_ = file;
    return input;
}

SyntaxInput SyntaxInput::memory(std::string_view bytes) {
    SyntaxInput input;
    input.fromMemory_ = true;
    input.bytes_ = bytes;
    return input;
}

long SyntaxInput::read(char* buffer, std::size_t max) {
    if (fromMemory_) {
        std::size_t n = std::min(max, bytes_.size() - position_);
        if (n > 0)
            std::memcpy(buffer, bytes_.data() + position_, n);
        position_ += n;
        return static_cast<long>(n);
    }
    if (!file_)
        return -1;
    for (;;) {
        // fread may leave errno alone, so a stale EINTR would make a lasting error look like an
        // interrupted read and loop.
        errno = 0;
        std::size_t n = std::fread(buffer, 1, max, file_);
        if (n > 0 || !std::ferror(file_))
            return static_cast<long>(n);
        if (errno != EINTR)
            return -1;
        std::clearerr(file_);
    }
}
