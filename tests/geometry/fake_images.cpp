/*
 * Swaps the functions through which texture loading reads images for ones that answer from images
 * held in memory, and passes everything else on to pixmill. Opening a registered name hands out a
 * handle tied to that image; the later calls look the handle up and go to the library when it is
 * not found. The globals here hold the images, the live handles and the two counters, and neither
 * installing nor removing the reader clears them.
 */
#include "tests/geometry/fake_images.h"

#include <cstring>
#include <map>

#include "geometry/texture_image_reader.h"

namespace {

// Handles alone tell fakes from real images, so this has to lie above any handle the library gives
// out.
constexpr int FirstFakeHandle = 1'000'000;

std::map<std::string, FakeImage> fakes;
std::map<std::string, int> opens;
// Points into `fakes`. Map nodes do not move, so adding further images keeps these pointers valid.
std::map<int, const FakeImage*> fakeHandles;
int nextFakeHandle = FirstFakeHandle;
int openCount = 0;

const FakeImage* fakeOf(int handle) {
    auto it = fakeHandles.find(handle);
    return it == fakeHandles.end() ? nullptr : it->second;
}

int open(const char* fileName, int mode) {
    // Counted before the lookup, so failed opens count too.
    ++opens[fileName];
    int handle = 0;
    auto it = fakes.find(fileName);
    if (it != fakes.end()) {
        handle = nextFakeHandle++;
        fakeHandles[handle] = &it->second;
    } else {
        handle = pixmillOpen(fileName, mode);
    }
    if (handle != 0)
        ++openCount;
    return handle;
}

int begin(int handle, int mode) {
    if (const FakeImage* f = fakeOf(handle))
        return f->beginFails ? 0 : 1;
    return pixmillBegin(handle, mode);
}

int getParameter(int handle, const char* name, int* value) {
    const FakeImage* f = fakeOf(handle);
    if (f == nullptr)
        return pixmillGetParameter(handle, name, value);
    // `value` is left untouched here, as it is for an unknown name.
    if (f->missingParameter != nullptr && std::strcmp(f->missingParameter, name) == 0)
        return 0;
    const std::map<std::string, int> values = {{"width", f->width},
                                               {"height", f->height},
                                               {"numSamples", f->numSamples},
                                               {"sampleType", f->sampleType}};
    auto it = values.find(name);
    if (it == values.end())
        return 0;
    *value = it->second;
    return 1;
}

int read(int handle, int x, int y, int width, int height, void* buffer) {
    const FakeImage* f = fakeOf(handle);
    if (f == nullptr)
        return pixmillRead(handle, x, y, width, height, buffer);
    // Serves the whole image in a single call; a read of part of it, such as a band of rows,
    // fails.
    if (f->readFails || x != 0 || y != 0 || width != f->width || height != f->height)
        return 0;
    // The length comes from `pixels`, so its size must match the declared dimensions and the
    // caller's buffer.
    std::memcpy(buffer, f->pixels.data(), f->pixels.size());
    return 1;
}

int end(int handle) {
    return fakeOf(handle) != nullptr ? 1 : pixmillEnd(handle);
}

int close(int handle) {
    if (handle != 0)
        --openCount;
    // Handle numbers are not reused, so a second close of a fake finds nothing here and reaches
    // the library.
    if (fakeHandles.erase(handle) != 0)
        return 1;
    return pixmillClose(handle);
}

} // namespace

void installFakeImages() {
    // Filled by position: the order must be that of the members of TextureImageReader.
    textureImageReader = {open, begin, getParameter, read, end, close};
}
void removeFakeImages() {
    textureImageReader = TextureImageReader{};
}

void addFakeImage(const std::string& name, FakeImage image) {
    fakes[name] = std::move(image);
}
int opensOf(const std::string& name) {
    return opens[name];
}
int handlesOpen() {
    return openCount;
}
