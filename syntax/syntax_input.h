#pragma once

#include <cstddef>
#include <cstdio>
#include <string_view>

// The bytes a scanner reads: an open file (read from where it stands, never closed here) or a
// block of memory that outlives the scan.
class SyntaxInput {
  public:
    static SyntaxInput file(std::FILE* file);
    static SyntaxInput memory(std::string_view bytes);

    // Up to `max` bytes into `buffer`: their count, 0 at the end, -1 when the input cannot be
    // read (a directory, an I/O error, no file at all).
    long read(char* buffer, std::size_t max);

  private:
    std::FILE* file_ = nullptr;
    bool fromMemory_ = false;
    std::string_view bytes_;
    std::size_t position_ = 0;
};
