#pragma once

#include "images/pixmill_atomic_file.h"
#include "images/pixmill_format.h"
#include "images/pixmill_image.h"

#include <memory>
#include <string>
#include <vector>

// One image addressed by a pixmill handle: a file being read, or a file being written.
struct PixmillImage {
    enum class Kind { Read, Write };

    Kind kind = Kind::Read;
    std::string name; // as the caller passed it
    std::string path; // the file found (reading) or the file to make (writing)
    ImageFormat format = ImageFormat::Unknown;
    // Reading: the decoded pixels, from pixmillBegin to pixmillEnd. Writing: the parameters
    // as set, and from pixmillBegin on the pixels to write.
    PixelImage pixels;
    bool begun = false;
    bool written = false;
    AtomicFile output;
};

// Open images by handle. Handles are small positive ints, the smallest free one first, so a
// program that closes what it opens keeps using the same few numbers.
class HandleTable {
  public:
    int add(std::unique_ptr<PixmillImage> image);
    PixmillImage* find(int handle) const;
    bool remove(int handle);
    void clear() { slots_.clear(); }

  private:
    std::vector<std::unique_ptr<PixmillImage>> slots_; // handle h lives at index h - 1
};
