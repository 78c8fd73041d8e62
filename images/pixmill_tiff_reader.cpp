/*
 * Decodes TIFF files into PixelImage by one of two routes. readTiff sets up the error capture and
 * opens the file, then decodeTiff reads the header tags, checks the sizes they declare and picks
 * the route. Plain grey and RGB layouts are copied row by row, keeping floats as floats; other
 * unsigned layouts go through libtiff's RGBA conversion to 8 bits. Error texts from libtiff gather
 * in a string local to readTiff, which has to outlive the open TIFF, and are added to the reason
 * on failure.
 */
#include "images/pixmill_tiff_reader.h"

#include "files/regular_file.h"
#include "images/pixmill_tiff_rows.h"

#include <algorithm>
#include <cstdarg>
#include <cstdio>
#include <cstring>
#include <memory>
#include <unistd.h>
#include <vector>

namespace {

// Formats in two passes, first measuring, then writing. The measuring pass uses a copy because
// vsnprintf consumes its va_list. An empty or failed format gives an empty string.
std::string formatMessage(const char* format, va_list arguments) {
    va_list copy;
    va_copy(copy, arguments);
    int length = std::vsnprintf(nullptr, 0, format, copy);
    va_end(copy);
    if (length <= 0)
        return {};
    std::string text(length, '\0');
    std::vsnprintf(text.data(), text.size() + 1, format, arguments);
    return text;
}

// libtiff prints its errors and warnings itself unless told otherwise. Each file gets handlers
// that keep the first error as the reason of the failure; the few messages that still go to
// the process-wide handlers land in the same place through `currentMessages`.
std::string* currentMessages = nullptr;

// Returning 1 tells libtiff that the message is dealt with, so it does not go on to the
// process-wide handler.
int keepError(TIFF*, void* messages, const char*, const char* format, va_list arguments) {
    auto* text = static_cast<std::string*>(messages);
    if (text->empty())
        *text = formatMessage(format, arguments);
    return 1;
}

int ignoreWarning(TIFF*, void*, const char*, const char*, va_list) {
    return 1;
}

// While no readTiff call is running, currentMessages is null and the message is dropped.
void keepGlobalError(const char*, const char* format, va_list arguments) {
    if (currentMessages && currentMessages->empty())
        *currentMessages = formatMessage(format, arguments);
}

// The handlers belong to the whole process; the static's initialiser installs them on the first
// call only.
void routeGlobalHandlers() {
    static const bool routed = [] {
        TIFFSetErrorHandler(keepGlobalError);
        TIFFSetWarningHandler(nullptr);
        return true;
    }();
    (void)routed;
}

struct TiffCloser {
    void operator()(TIFF* tif) const { TIFFClose(tif); }
};

struct TiffLayout {
    uint32_t width = 0;
    uint32_t height = 0;
    uint16_t samples = 1;
    uint16_t bits = 1;
    uint16_t format = SAMPLEFORMAT_UINT;
    uint16_t planar = PLANARCONFIG_CONTIG;
    uint16_t photometric = PHOTOMETRIC_MINISBLACK;

    bool grey() const {
        return photometric == PHOTOMETRIC_MINISBLACK || photometric == PHOTOMETRIC_MINISWHITE;
    }
    // Layouts whose samples can be taken over one to one.
    bool direct() const {
        bool interleaved = planar == PLANARCONFIG_CONTIG || samples == 1;
        return interleaved && ((grey() && samples <= 2) ||
                               (photometric == PHOTOMETRIC_RGB && samples >= 3 && samples <= 4));
    }
};

bool readDirect(TIFF* tif, const TiffLayout& layout, int sampleType, PixelImage& image,
                std::string& reason) {
    if (!shapeImage(image, layout.width, layout.height, layout.samples, sampleType, reason))
        return false;
    // Counts samples, not pixels, in a row.
    size_t count = size_t{layout.width} * layout.samples;
    size_t rowBytes = image.rowBytes();
    bool wide = layout.bits == 16;
    // Min-is-white stores grey inverted; alpha is stored as usual.
    bool invert = layout.photometric == PHOTOMETRIC_MINISWHITE && sampleType == kSampleUnsigned8;
    auto takeRow = [&](int y, const unsigned char* raw) {
        unsigned char* out = image.pixels.data() + y * rowBytes;
        if (wide) {
            for (size_t i = 0; i < count; ++i) {
                uint16_t value;
                std::memcpy(&value, raw + 2 * i, 2);
                // Scales 0..65535 to 0..255, rounding to nearest: 128 gives 65407 / 65535 = 0, 129
                // gives 65662 / 65535 = 1, and 65535 gives 255.
                out[i] = static_cast<unsigned char>((value * 255u + 32767u) / 65535u);
            }
        } else {
            std::memcpy(out, raw, rowBytes);
        }
        // Runs after the scaling, so 255 is the full range for 16-bit files too. Stepping by the
        // sample count touches only the grey: with alpha, indexes 0, 2, 4 and so on.
        if (invert)
            for (size_t i = 0; i < count; i += layout.samples)
                out[i] = static_cast<unsigned char>(255 - out[i]);
    };
    // The size passed is that of a pixel in the file: RGB of 16 bits takes 6 bytes there, though
    // only 3 in the image.
    return readTiffRows(tif, layout.width, layout.height, layout.samples * layout.bits / 8, takeRow,
                        reason);
}

bool readThroughRgba(TIFF* tif, const TiffLayout& layout, PixelImage& image, std::string& reason) {
    char refusal[1024] = "";
    if (!TIFFRGBAImageOK(tif, refusal)) {
        reason = std::string("unsupported TIFF layout: ") + refusal;
        return false;
    }
    // The raster takes 4 bytes a pixel even when the result keeps one, so it is checked on its own
    // account.
    if (!fitsImageCaps(layout.width, layout.height, 4, "image", reason))
        return false;
    uint16_t extraCount = 0;
    uint16_t* extraTypes = nullptr;
    TIFFGetFieldDefaulted(tif, TIFFTAG_EXTRASAMPLES, &extraCount, &extraTypes);
    bool alpha = extraCount > 0;
    // Palette and other non-grey images come out of the conversion as RGB. Grey has equal red,
    // green and blue, so red alone is kept.
    int colours = layout.grey() ? 1 : 3;
    if (!shapeImage(image, layout.width, layout.height, colours + (alpha ? 1 : 0), kSampleUnsigned8,
                    reason))
        return false;

    std::vector<uint32_t> raster(size_t{layout.width} * layout.height);
    // Top-left orientation gives the row order PixelImage requires. The final 1 makes libtiff stop
    // at the first error.
    if (!TIFFReadRGBAImageOriented(tif, layout.width, layout.height, raster.data(),
                                   ORIENTATION_TOPLEFT, 1)) {
        reason = "cannot decode the TIFF image";
        return false;
    }
    unsigned char* out = image.pixels.data();
    for (uint32_t pixel : raster) {
        *out++ = static_cast<unsigned char>(TIFFGetR(pixel));
        if (colours == 3) {
            *out++ = static_cast<unsigned char>(TIFFGetG(pixel));
            *out++ = static_cast<unsigned char>(TIFFGetB(pixel));
        }
        if (alpha)
            *out++ = static_cast<unsigned char>(TIFFGetA(pixel));
    }
    return true;
}

// libtiff and the row reader size their buffers by the tile or strip the header declares,
// which need not have anything to do with the image's own size.
bool blocksFit(TIFF* tif, const TiffLayout& layout, std::string& reason) {
    // Rounded up to whole bytes: one 1-bit sample counts as (1 + 7) / 8 = 1 byte, three 16-bit
    // samples as 55 / 8 = 6.
    long long pixelBytes = (static_cast<long long>(layout.samples) * layout.bits + 7) / 8;
    if (TIFFIsTiled(tif)) {
        uint32_t tileWidth = 0, tileHeight = 0;
        TIFFGetField(tif, TIFFTAG_TILEWIDTH, &tileWidth);
        TIFFGetField(tif, TIFFTAG_TILELENGTH, &tileHeight);
        // A band of tiles across the image is held while it is taken apart.
        return fitsImageCaps(tileWidth, tileHeight, pixelBytes, "TIFF tile", reason) &&
               fitsImageCaps(layout.width, std::min(tileHeight, layout.height), pixelBytes,
                             "TIFF band of tiles", reason);
    }
    // Without the tag libtiff reports the largest 32-bit value, meaning a single strip, hence the
    // limit to the image height below.
    uint32_t rowsPerStrip = layout.height;
    TIFFGetFieldDefaulted(tif, TIFFTAG_ROWSPERSTRIP, &rowsPerStrip);
    return fitsImageCaps(layout.width, std::min(rowsPerStrip, layout.height), pixelBytes,
                         "TIFF strip", reason);
}

bool decodeTiff(TIFF* tif, PixelImage& image, std::string& reason) {
    TiffLayout layout;
    if (!TIFFGetField(tif, TIFFTAG_IMAGEWIDTH, &layout.width) ||
        !TIFFGetField(tif, TIFFTAG_IMAGELENGTH, &layout.height)) {
        reason = "TIFF without an image size";
        return false;
    }
    TIFFGetFieldDefaulted(tif, TIFFTAG_SAMPLESPERPIXEL, &layout.samples);
    TIFFGetFieldDefaulted(tif, TIFFTAG_BITSPERSAMPLE, &layout.bits);
    TIFFGetFieldDefaulted(tif, TIFFTAG_SAMPLEFORMAT, &layout.format);
    TIFFGetFieldDefaulted(tif, TIFFTAG_PLANARCONFIG, &layout.planar);
    // This tag has no libtiff default, so the sample count decides; it must have been read
    // already.
    if (!TIFFGetField(tif, TIFFTAG_PHOTOMETRIC, &layout.photometric))
        layout.photometric = layout.samples >= 3 ? PHOTOMETRIC_RGB : PHOTOMETRIC_MINISBLACK;
    if (!fitsImageCaps(layout.width, layout.height, 1, "image", reason) ||
        !blocksFit(tif, layout, reason))
        return false;

    // Floats have no second route, as the RGBA conversion would reduce them to 8 bits.
    if (layout.format == SAMPLEFORMAT_IEEEFP) {
        if (layout.bits != 32 || !layout.direct()) {
            reason = "unsupported floating-point TIFF (" + std::to_string(layout.bits) + "-bit, " +
                     std::to_string(layout.samples) + " samples)";
            return false;
        }
        return readDirect(tif, layout, kSampleFloat32, image, reason);
    }
    if (layout.format != SAMPLEFORMAT_UINT && layout.format != SAMPLEFORMAT_VOID) {
        reason = "unsupported TIFF sample format " + std::to_string(layout.format);
        return false;
    }
    // Other depths, palettes and separate colour planes, for instance, fall through to the
    // conversion.
    if (layout.direct() && (layout.bits == 8 || layout.bits == 16))
        return readDirect(tif, layout, kSampleUnsigned8, image, reason);
    return readThroughRgba(tif, layout, image, reason);
}

} // namespace

bool readTiff(const std::string& path, PixelImage& image, std::string& reason) {
    routeGlobalHandlers();
    std::string messages;
    // Saved and put back at the end, so that an enclosing call gets its own destination again.
    std::string* outerMessages = currentMessages;
    currentMessages = &messages;

    TIFFOpenOptions* options = TIFFOpenOptionsAlloc();
    TIFFOpenOptionsSetErrorHandlerExtR(options, keepError, &messages);
    TIFFOpenOptionsSetWarningHandlerExtR(options, ignoreWarning, nullptr);
    TIFFOpenOptionsSetMaxSingleMemAlloc(options, kMaxImageBytes);
    std::unique_ptr<TIFF, TiffCloser> tif;
    int fd = openRegularFileDescriptor(path, reason);
    if (fd >= 0) {
        // Once open, the TIFF closes the descriptor with itself.
        tif.reset(TIFFFdOpenExt(fd, path.c_str(), "r", options));
        // A failed open leaves the descriptor with the caller.
        if (!tif) {
            ::close(fd);
            reason = "not a readable TIFF file";
        }
    }
    TIFFOpenOptionsFree(options);

    bool ok = tif && decodeTiff(tif.get(), image, reason);
    // Closed while messages is still the destination, since closing can report errors too.
    tif.reset();
    if (!ok && !messages.empty())
        reason += " (" + messages + ")";
    currentMessages = outerMessages;
    return ok;
}
