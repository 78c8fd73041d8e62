#include "images/pixmill_png_writer.h"

#include <cerrno>
#include <csetjmp>
#include <png.h>
#include <vector>

#include "images/pixmill_atomic_file.h"

namespace {

// As for reading: all state is constructed before the jump point, and the jump stays inside
// encode().
struct PngWriteState {
    png_structp png = nullptr;
    png_infop info = nullptr;
    std::string error;
    std::FILE* file = nullptr;
    int writeErrno = -1; // set when a write to the file failed; 0 if the system gave no errno
    std::vector<png_bytep> rows;

    ~PngWriteState() {
        if (png)
            png_destroy_write_struct(&png, info ? &info : nullptr);
    }
};

void onError(png_structp png, png_const_charp message) {
    auto* state = static_cast<PngWriteState*>(png_get_error_ptr(png));
    if (state->error.empty())
        state->error = message;
    png_longjmp(png, 1);
}

void onWarning(png_structp, png_const_charp) {}

// libpng's own writer knows only "Write Error"; the system's reason is what a user can act on.
void onWrite(png_structp png, png_bytep data, png_size_t length) {
    auto* state = static_cast<PngWriteState*>(png_get_io_ptr(png));
    errno = 0;
    if (std::fwrite(data, 1, length, state->file) != length) {
        state->writeErrno = errno;
        png_error(png, "write failed");
    }
}

void onFlush(png_structp png) {
    auto* state = static_cast<PngWriteState*>(png_get_io_ptr(png));
    errno = 0;
    if (std::fflush(state->file) != 0) {
        state->writeErrno = errno;
        png_error(png, "write failed");
    }
}

int colorTypeFor(int numSamples) {
    switch (numSamples) {
    case 1:
        return PNG_COLOR_TYPE_GRAY;
    case 2:
        return PNG_COLOR_TYPE_GRAY_ALPHA;
    case 3:
        return PNG_COLOR_TYPE_RGB;
    default:
        return PNG_COLOR_TYPE_RGB_ALPHA;
    }
}

bool encode(PngWriteState& s, std::FILE* file, const PixelImage& image, std::string& reason) {
    if (setjmp(png_jmpbuf(s.png))) {
        reason = s.writeErrno >= 0 ? "write failed: " + systemReason(s.writeErrno)
                                   : "PNG encoding failed: " + s.error;
        return false;
    }
    s.file = file;
    png_set_write_fn(s.png, &s, onWrite, onFlush);
    png_set_IHDR(s.png, s.info, image.width, image.height, 8, colorTypeFor(image.numSamples),
                 PNG_INTERLACE_NONE, PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
    // Measured on rendered-looking 640 x 480 RGBA frames (bench_images): zlib level 1 with
    // the fixed "sub" filter takes about a fifth of the time of libpng's defaults (level 6,
    // adaptive filters) for files about twice as big, still a few percent of the raw bytes.
    png_set_compression_level(s.png, 1);
    png_set_filter(s.png, PNG_FILTER_TYPE_BASE, PNG_FILTER_SUB);
    png_write_info(s.png, s.info);
    png_write_image(s.png, s.rows.data());
    png_write_end(s.png, nullptr);
    return true;
}

} // namespace

bool writePng(std::FILE* file, const PixelImage& image, std::string& reason) {
    if (image.sampleType != kSampleUnsigned8 || image.numSamples < 1 || image.numSamples > 4 ||
        image.width <= 0 || image.height <= 0 || image.pixels.size() != image.byteCount()) {
        reason = "PNG holds only 8-bit images of 1 to 4 samples";
        return false;
    }
    PngWriteState state;
    state.png = png_create_write_struct(PNG_LIBPNG_VER_STRING, &state, onError, onWarning);
    if (state.png)
        state.info = png_create_info_struct(state.png);
    if (!state.png || !state.info) {
        reason = "out of memory for the PNG encoder";
        return false;
    }
    state.rows.resize(image.height);
    for (int y = 0; y < image.height; ++y)
        state.rows[y] = const_cast<png_bytep>(image.pixels.data() + y * image.rowBytes());
    return encode(state, file, image, reason);
}
