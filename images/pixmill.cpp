/*
 * Reads and writes image files through integer handles. A handle comes from pixmillOpen or
 * pixmillNew, pixmillBegin loads the file or prepares the output, regions are then copied in or
 * out, and pixmillEnd finishes before pixmillClose drops the handle. The whole picture stays in
 * memory between begin and end, and a written image is encoded only at the end. Each call looks
 * its handle up under the library's lock and does the slow work after letting go of it. Failed
 * operations generally leave a reason through pixmillReport and return 0.
 */
#include "images/pixmill.h"

#include "images/pixmill_diagnostic.h"
#include "images/pixmill_handles.h"
#include "images/pixmill_paths.h"
#include "images/pixmill_png_writer.h"

#include <cstring>
#include <mutex>
#include <new>
#include <string>

namespace {

// Frames are encoded on worker threads, one image per thread at a time: the library's own state
// (the counts, the locations, the handle table) is shared and locked; an image is touched only
// by the thread that holds its handle, so the encoding itself runs unlocked.
struct Library {
    std::mutex lock;
    int users = 0; // pixmillInit calls not yet matched by pixmillShutdown
    std::string input;
    std::string output;
    HandleTable images;
};

Library& library() {
    static Library instance;
    return instance;
}

// Callers hold the library's lock.
bool ready(const char* operation) {
    if (library().users > 0)
        return true;
    pixmillReport("pixmill", std::string(operation) + " called before pixmillInit");
    return false;
}

// The lock is released on return, so the pointer stays good only while no other thread closes this
// handle or shuts the library down. The mutex is not recursive: callers must not hold it when they
// come here.
PixmillImage* imageFor(int handle, const char* operation) {
    std::lock_guard guard(library().lock);
    if (!ready(operation))
        return nullptr;
    PixmillImage* image = library().images.find(handle);
    if (!image)
        pixmillReport("pixmill",
                      std::string(operation) + ": no image has handle " + std::to_string(handle));
    return image;
}

// The rectangle lies inside the image and the buffer exists.
bool validRegion(const PixmillImage& image, int x, int y, int width, int height, const void* buffer,
                 const char* operation) {
    const PixelImage& p = image.pixels;
    // The width is subtracted from the image's instead of added to x, as a huge x plus width could
    // overflow. In an image 100 pixels wide, a region of 40 may start at x = 60 at most.
    if (buffer && x >= 0 && y >= 0 && width > 0 && height > 0 && x <= p.width - width &&
        y <= p.height - height)
        return true;
    pixmillReport(image.path, std::string(operation) + " of " + std::to_string(width) + " x " +
                                  std::to_string(height) + " pixels at " + std::to_string(x) +
                                  ", " + std::to_string(y) + " does not fit the " +
                                  std::to_string(p.width) + " x " + std::to_string(p.height) +
                                  " image");
    return false;
}

// Maps a parameter name to its field, for setting and for getting alike; null means that the name
// is unknown.
int* writeParameter(PixelImage& pixels, const std::string& name) {
    if (name == "width")
        return &pixels.width;
    if (name == "height")
        return &pixels.height;
    if (name == "numSamples")
        return &pixels.numSamples;
    if (name == "sampleType")
        return &pixels.sampleType;
    return nullptr;
}

int beginWriting(PixmillImage& image) {
    PixelImage& p = image.pixels;
    std::string reason;
    // The sample type and the shape are checked before the output is opened, so a size that is
    // refused never gets as far as the file.
    if (p.sampleType != kSampleUnsigned8)
        reason = "only 8-bit samples can be written";
    else if (shapeImage(p, p.width, p.height, p.numSamples, p.sampleType, reason) &&
             image.output.open(image.path, reason))
        return 1;
    pixmillReport(image.path, reason);
    return 0;
}

int endWriting(PixmillImage& image) {
    std::string reason;
    if (!image.written)
        reason = "no pixels were written; the file is left alone";
    else if (writePng(image.output.stream(), image.pixels, reason) && image.output.commit(reason))
        return 1;
    image.output.abandon();
    pixmillReport(image.path, reason);
    return 0;
}

} // namespace

int pixmillInit() {
    std::lock_guard guard(library().lock);
    // Settings of an earlier scene or export do not carry over into the next one.
    if (library().users++ == 0) {
        library().input.clear();
        library().output.clear();
    }
    return 1;
}

int pixmillShutdown() {
    Library& lib = library();
    std::lock_guard guard(lib.lock);
    if (lib.users == 0)
        return 0;
    // Only the call that matches the first pixmillInit clears anything; the handles still open
    // then become invalid.
    if (--lib.users == 0) {
        lib.images.clear(); // unfinished output files are removed, never left half written
        lib.input.clear();
        lib.output.clear();
    }
    return 1;
}

// What value points to depends on the handle: text for the library itself, an int for an image.
int pixmillSetParameter(int handle, const char* name, const void* value) {
    if (!name || !value)
        return 0;
    if (handle == 0) {
        std::lock_guard guard(library().lock);
        if (!ready("pixmillSetParameter"))
            return 0;
        if (std::strcmp(name, "input") == 0)
            library().input = static_cast<const char*>(value);
        else if (std::strcmp(name, "output") == 0)
            library().output = static_cast<const char*>(value);
        else {
            pixmillReport("pixmill", std::string("unknown parameter \"") + name + "\"");
            return 0;
        }
        return 1;
    }
    PixmillImage* image = imageFor(handle, "pixmillSetParameter");
    if (!image)
        return 0;
    int* field = writeParameter(image->pixels, name);
    // Parameters are frozen once writing has begun, because beginWriting has already shaped the
    // image from them. Images opened for reading take theirs from the file.
    if (!field || image->kind != PixmillImage::Kind::Write || image->begun) {
        pixmillReport(image->path, std::string("cannot set \"") + name + "\" here");
        return 0;
    }
    *field = *static_cast<const int*>(value);
    return 1;
}

int pixmillGetParameter(int handle, const char* name, int* value) {
    if (!name || !value)
        return 0;
    PixmillImage* image = imageFor(handle, "pixmillGetParameter");
    // A file's size and samples are known once pixmillBegin has read it.
    if (!image || (image->kind == PixmillImage::Kind::Read && !image->begun))
        return 0;
    int* field = writeParameter(image->pixels, name);
    if (!field)
        return 0;
    *value = *field;
    return 1;
}

int pixmillOpen(const char* fileName, int) {
    Library& lib = library();
    std::string input;
    {
        // The search path is copied so that looking for the file and detecting its format run
        // without the lock.
        std::lock_guard guard(lib.lock);
        if (!ready("pixmillOpen"))
            return 0;
        input = lib.input;
    }
    std::string name = fileName ? fileName : "";
    std::optional<std::string> path = locateImage(name, input);
    if (!path) {
        pixmillReport(name, input.empty()
                                ? "no such image file"
                                : "no such image file, as given or along \"" + input + "\"");
        return 0;
    }
    std::string reason;
    // Only the format is determined here; the pixels wait for pixmillBegin. A file of unknown
    // format therefore never gets a handle.
    ImageFormat format = detectImageFormat(*path, reason);
    if (format == ImageFormat::Unknown) {
        pixmillReport(*path, reason);
        return 0;
    }
    auto image = std::make_unique<PixmillImage>();
    image->name = name;
    image->path = *path;
    image->format = format;
    std::lock_guard guard(lib.lock);
    return lib.images.add(std::move(image));
}

// Only records what is to be written. The caller sets width and height before pixmillBegin, which
// opens the output.
int pixmillNew(const char* fileName, int, int) {
    pixmillClearLastError();
    std::lock_guard guard(library().lock);
    if (!ready("pixmillNew"))
        return 0;
    if (!fileName || !*fileName) {
        pixmillReport("pixmill", "a new image needs a file name");
        return 0;
    }
    auto image = std::make_unique<PixmillImage>();
    image->kind = PixmillImage::Kind::Write;
    image->name = fileName;
    // Resolved now, so a later change of "output" does not move this image.
    image->path = outputImagePath(fileName, library().output);
    // Four samples per pixel unless the caller sets "numSamples" before pixmillBegin.
    image->pixels.numSamples = 4;
    return library().images.add(std::move(image));
}

int pixmillBegin(int handle, int) {
    PixmillImage* image = imageFor(handle, "pixmillBegin");
    if (!image)
        return 0;
    // Beginning twice is harmless: the second call succeeds and keeps the pixels already there.
    if (image->begun)
        return 1;
    if (image->kind == PixmillImage::Kind::Write) {
        image->begun = beginWriting(*image) == 1;
    } else {
        std::string reason;
        try {
            image->begun = readImage(image->path, image->format, image->pixels, reason);
        } catch (const std::bad_alloc&) {
            // Every buffer is held to the size caps, but the memory may be gone all the same.
            image->pixels.pixels = {};
            reason = "out of memory";
        }
        if (!image->begun)
            pixmillReport(image->path, reason);
    }
    return image->begun ? 1 : 0;
}

// Float images (sampleType 1) fill the buffer with native floats, four bytes per sample.
int pixmillRead(int handle, int x, int y, int width, int height, void* buffer) {
    PixmillImage* image = imageFor(handle, "pixmillRead");
    if (!image || image->kind != PixmillImage::Kind::Read || !image->begun ||
        !validRegion(*image, x, y, width, height, buffer, "pixmillRead"))
        return 0;
    const PixelImage& p = image->pixels;
    // The length of a row in the caller's buffer, which is packed to the region, while
    // p.rowBytes() steps through the whole image. With 4 bytes per pixel and image rows of 400
    // bytes, a region 10 wide at x = 20, y = 3 copies 40 bytes per row, starting at 3 * 400 + 80 =
    // 1280.
    size_t rowBytes = width * p.pixelBytes();
    auto* out = static_cast<unsigned char*>(buffer);
    for (int row = 0; row < height; ++row)
        std::memcpy(out + row * rowBytes,
                    p.pixels.data() + (y + row) * p.rowBytes() + x * p.pixelBytes(), rowBytes);
    return 1;
}

int pixmillWrite(int handle, int x, int y, int width, int height, const void* buffer) {
    PixmillImage* image = imageFor(handle, "pixmillWrite");
    if (!image || image->kind != PixmillImage::Kind::Write || !image->begun ||
        !validRegion(*image, x, y, width, height, buffer, "pixmillWrite"))
        return 0;
    PixelImage& p = image->pixels;
    size_t rowBytes = width * p.pixelBytes();
    const auto* in = static_cast<const unsigned char*>(buffer);
    for (int row = 0; row < height; ++row)
        std::memcpy(p.pixels.data() + (y + row) * p.rowBytes() + x * p.pixelBytes(),
                    in + row * rowBytes, rowBytes);
    // One region is enough for pixmillEnd to write the file; the regions are not checked for
    // covering the image.
    image->written = true;
    return 1;
}

int pixmillEnd(int handle) {
    PixmillImage* image = imageFor(handle, "pixmillEnd");
    if (!image || !image->begun)
        return 0;
    // Cleared before the file is written, so the image counts as ended even when that fails.
    image->begun = false;
    if (image->kind == PixmillImage::Kind::Write)
        return endWriting(*image);
    // The pixel memory is freed now rather than at close. The size can no longer be queried
    // either, until another pixmillBegin reads the file again.
    image->pixels.pixels = {};
    return 1;
}

int pixmillClose(int handle) {
    PixmillImage* image = imageFor(handle, "pixmillClose");
    if (!image)
        return 0;
    // Worth a message but not a failure: the handle is removed all the same, and the result tells
    // only whether that worked.
    if (image->kind == PixmillImage::Kind::Write && image->begun && image->written)
        pixmillReport(image->path, "closed before pixmillEnd; nothing was written");
    // Taken only now, because imageFor locks the same mutex itself.
    std::lock_guard guard(library().lock);
    return library().images.remove(handle) ? 1 : 0;
}
