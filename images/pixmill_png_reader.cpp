#include "images/pixmill_png_reader.h"

#include "files/regular_file.h"

#include <csetjmp>
#include <cstdio>
#include <cstring>
#include <png.h>
#include <vector>

namespace {

// Everything libpng touches lives here and is constructed before the jump point, so the
// longjmp by which libpng reports errors skips no destructor; the jump never leaves decode().
struct PngReadState {
    std::FILE* file = nullptr;
    png_structp png = nullptr;
    png_infop info = nullptr;
    std::string error;
    std::vector<png_bytep> rows;

    ~PngReadState() {
        if (png)
            png_destroy_read_struct(&png, info ? &info : nullptr, nullptr);
        if (file)
            std::fclose(file);
    }
};

void onError(png_structp png, png_const_charp message) {
    auto* state = static_cast<PngReadState*>(png_get_error_ptr(png));
    if (state->error.empty())
        state->error = message;
    png_longjmp(png, 1);
}

// Warnings (an odd colour profile, a bad ancillary chunk) leave the pixels intact.
void onWarning(png_structp, png_const_charp) {}

// libpng's own reader says only "Read Error" when the file ends early.
void readBytes(png_structp png, png_bytep data, size_t length) {
    auto* state = static_cast<PngReadState*>(png_get_io_ptr(png));
    if (std::fread(data, 1, length, state->file) != length)
        png_error(png, std::ferror(state->file) ? "cannot read the file" : "file ends too early");
}

bool decode(PngReadState& s, PixelImage& image, std::string& reason) {
    if (setjmp(png_jmpbuf(s.png))) {
        reason = "damaged PNG: " + s.error;
        return false;
    }
    png_set_read_fn(s.png, &s, readBytes);
    png_read_info(s.png, s.info);

    png_uint_32 width = png_get_image_width(s.png, s.info);
    png_uint_32 height = png_get_image_height(s.png, s.info);
    int bitDepth = png_get_bit_depth(s.png, s.info);
    int colorType = png_get_color_type(s.png, s.info);
    if (bitDepth == 16)
        png_set_scale_16(s.png);
    if (colorType == PNG_COLOR_TYPE_PALETTE)
        png_set_palette_to_rgb(s.png);
    if (colorType == PNG_COLOR_TYPE_GRAY && bitDepth < 8)
        png_set_expand_gray_1_2_4_to_8(s.png);
    if (png_get_valid(s.png, s.info, PNG_INFO_tRNS))
        png_set_tRNS_to_alpha(s.png);
    png_set_interlace_handling(s.png);
    png_read_update_info(s.png, s.info);

    if (!shapeImage(image, width, height, png_get_channels(s.png, s.info), kSampleUnsigned8,
                    reason))
        return false;
    if (png_get_rowbytes(s.png, s.info) != image.rowBytes()) {
        reason = "unexpected PNG row layout";
        return false;
    }
    s.rows.resize(image.height);
    for (int y = 0; y < image.height; ++y)
        s.rows[y] = image.pixels.data() + y * image.rowBytes();
    png_read_image(s.png, s.rows.data());
    // Reading to the end notices a file cut off after its pixel data.
    png_read_end(s.png, nullptr);
    return true;
}

} // namespace

bool readPng(const std::string& path, PixelImage& image, std::string& reason) {
    PngReadState state;
    state.file = openRegularFile(path, reason);
    if (!state.file)
        return false;
    state.png = png_create_read_struct(PNG_LIBPNG_VER_STRING, &state, onError, onWarning);
    if (state.png)
        state.info = png_create_info_struct(state.png);
    if (!state.png || !state.info) {
        reason = "out of memory for the PNG decoder";
        return false;
    }
    return decode(state, image, reason);
}
