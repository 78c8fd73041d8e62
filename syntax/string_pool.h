#pragma once

#include <cstddef>
#include <string>
#include <string_view>

// Where a STRING token's text lies in its scan's string pool. A plain pair of numbers, so the
// parser's value stacks can be moved with memcpy while the texts themselves have any length.
struct PooledString {
    std::size_t offset;
    std::size_t length;
};

// The texts of one scan's STRING tokens, kept until the scan ends.
class StringPool {
  public:
    PooledString keep(std::string_view text) {
        PooledString s{bytes_.size(), text.size()};
        bytes_.append(text);
        return s;
    }
    // Valid until the next keep().
    std::string_view view(PooledString s) const {
        return std::string_view(bytes_).substr(s.offset, s.length);
    }

  private:
    std::string bytes_;
};
