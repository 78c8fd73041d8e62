#pragma once

#include <cstddef>
#include <string>
#include <vector>

#include "images/pixmill.h"

// Sample types of the pixmill interface.
constexpr int kSampleUnsigned8 = 0;
constexpr int kSampleFloat32 = 1;

// Largest pixel buffer a reader or writer allocates, in bytes and in pixels (one RGBA image of
// that size): any texture or exported frame fits (8192 x 8192 RGBA), and a damaged header
// claiming more cannot exhaust memory. Every buffer sized from a file's header (the image, a
// TIFF tile or band of rows, a decoder's working image) is held to both before it is
// allocated.
constexpr long long kMaxImageBytes = PixmillMaxImageBytes;
constexpr long long kMaxImagePixels = kMaxImageBytes / 4;

// True when `what` (the image, a tile, ...) of width x height pixels of pixelBytes bytes each
// stays under both caps; otherwise `reason` gives the size that was refused.
bool fitsImageCaps(long long width, long long height, long long pixelBytes, const char* what,
                   std::string& reason);

// Pixels in memory: height rows of width pixels, no padding, top row first; a pixel holds
// numSamples samples of one byte (sampleType 0) or one native float (sampleType 1).
struct PixelImage {
    int width = 0;
    int height = 0;
    int numSamples = 0;
    int sampleType = kSampleUnsigned8;
    std::vector<unsigned char> pixels;

    size_t sampleBytes() const { return sampleType == kSampleFloat32 ? 4 : 1; }
    size_t pixelBytes() const { return sampleBytes() * static_cast<size_t>(numSamples); }
    size_t rowBytes() const { return pixelBytes() * static_cast<size_t>(width); }
    size_t byteCount() const { return rowBytes() * static_cast<size_t>(height); }
};

// Checks a size before anything is allocated for it, so that a damaged header fails with a
// reason. On success the image gets the size and a zeroed pixel buffer.
bool shapeImage(PixelImage& image, long long width, long long height, int numSamples,
                int sampleType, std::string& reason);
