/*
 * Holds pixel buffers to the size caps before memory is allocated for them. shapeImage refuses
 * empty or unsupported shapes, has fitsImageCaps judge the size, and changes the image only once
 * every check has passed.
 */
#include "images/pixmill_image.h"

// Both caps are needed: one-byte pixels reach the pixel cap first, while RGBA floats of 16 bytes
// reach the byte cap at a quarter of that pixel count. A zero width or height passes here, so a
// caller that needs pixels must refuse it itself.
bool fitsImageCaps(long long width, long long height, long long pixelBytes, const char* what,
                   std::string& reason) {
    // Each factor is checked first, so that the products below cannot overflow.
    bool fits = width >= 0 && height >= 0 && pixelBytes >= 0 && width <= kMaxImagePixels &&
                height <= kMaxImagePixels && pixelBytes <= kMaxImageBytes &&
                (width == 0 || height <= kMaxImagePixels / width) &&
                (width * height == 0 || pixelBytes <= kMaxImageBytes / (width * height));
    if (!fits)
        reason = std::string(what) + " too large (" + std::to_string(width) + " x " +
                 std::to_string(height) + " pixels of " + std::to_string(pixelBytes) +
                 (pixelBytes == 1 ? " byte" : " bytes") + "; at most " +
                 std::to_string(kMaxImagePixels) + " pixels and " +
                 std::to_string(kMaxImageBytes >> 20) + " MB)";
    return fits;
}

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
    if (!fitsImageCaps(width, height, numSamples * sampleBytes, "image", reason))
        return false;
    image.width = static_cast<int>(width);
    image.height = static_cast<int>(height);
    image.numSamples = numSamples;
    image.sampleType = sampleType;
    // byteCount() works from the four fields set above, so they must come first.
    image.pixels.assign(image.byteCount(), 0);
    return true;
}
