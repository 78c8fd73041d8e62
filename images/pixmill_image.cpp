#include "images/pixmill_image.h"

bool shapeImage(PixelImage& image, long long width, long long height, int numSamples,
                int sampleType, std::string& reason) {
    if (width <= 0 || height <= 0) {
        reason =
            "image has no pixels (" + std::to_string(width) + " x " + std::to_string(height) + ")";
        return false;
    }
    if (numSamples < 1 || numSamples > 4) {
        reason = std::to_string(numSamples) + " samples per pixel (1 to 4 are supported)";
        return false;
    }
    if (sampleType != kSampleUnsigned8 && sampleType != kSampleFloat32) {
        reason = "unknown sample type " + std::to_string(sampleType);
        return false;
    }
    long long sampleBytes = sampleType == kSampleFloat32 ? 4 : 1;
    if (width > kMaxImageBytes || height > kMaxImageBytes ||
        width * height > kMaxImageBytes / (numSamples * sampleBytes)) {
        reason = "image too large (" + std::to_string(width) + " x " + std::to_string(height) +
                 " pixels)";
        return false;
    }
    image.width = static_cast<int>(width);
    image.height = static_cast<int>(height);
    image.numSamples = numSamples;
    image.sampleType = sampleType;
    image.pixels.assign(image.byteCount(), 0);
    return true;
}
