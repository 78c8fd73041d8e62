#include "images/pixmill_jpeg_reader.h"

#include "files/regular_file.h"

#include <algorithm>
#include <csetjmp>
#include <cstdio>
#include <cstring>
// jpeglib.h needs size_t and FILE declared before it.
#include <jerror.h>
#include <jpeglib.h>

namespace {

struct JpegErrors {
    jpeg_error_mgr base; // first, so libjpeg's pointer to it is a pointer to the whole
    std::jmp_buf jump;
    char error[JMSG_LENGTH_MAX] = "";
    char warning[JMSG_LENGTH_MAX] = "";
};

// As with libpng, every object the decoder touches is constructed before the jump point and
// the jump by which libjpeg reports errors never leaves decode().
struct JpegReadState {
    std::FILE* file = nullptr;
    JpegErrors errors;
    jpeg_decompress_struct info{};

    ~JpegReadState() {
        // Safe on a struct that jpeg_create_decompress never finished: it was zeroed.
        jpeg_destroy_decompress(&info);
        if (file)
            std::fclose(file);
    }
};

[[noreturn]] void onError(j_common_ptr info) {
    auto* errors = reinterpret_cast<JpegErrors*>(info->err);
    info->err->format_message(info, errors->error);
    std::longjmp(errors->jump, 1);
}

// Level -1 is a warning, higher levels trace. Most warnings are harmless (stray bytes between
// markers), but for these libjpeg makes up the pixels it could not decode.
void onMessage(j_common_ptr info, int level) {
    auto* errors = reinterpret_cast<JpegErrors*>(info->err);
    int code = info->err->msg_code;
    bool pixelsLost = code == JWRN_JPEG_EOF || code == JWRN_HIT_MARKER ||
                      code == JWRN_MUST_RESYNC || code == JWRN_HUFF_BAD_CODE;
    if (level < 0 && pixelsLost && errors->warning[0] == '\0')
        info->err->format_message(info, errors->warning);
}

bool decode(JpegReadState& s, PixelImage& image, std::string& reason) {
    if (setjmp(s.errors.jump)) {
        reason = std::string("damaged JPEG: ") + s.errors.error;
        return false;
    }
    jpeg_create_decompress(&s.info);
    // A progressive file is decoded through a buffer of the whole image's coefficients, two
    // bytes a sample: enough room for the largest image allowed, whatever its sampling.
    s.info.mem->max_memory_to_use = 2 * kMaxImageBytes;
    jpeg_stdio_src(&s.info, s.file);
    jpeg_read_header(&s.info, TRUE);
    // The header's size is checked before jpeg_start_decompress allocates anything by it.
    if (!fitsImageCaps(s.info.image_width, s.info.image_height, std::max(1, s.info.num_components),
                       "image", reason))
        return false;

    switch (s.info.jpeg_color_space) {
    case JCS_GRAYSCALE:
        s.info.out_color_space = JCS_GRAYSCALE;
        break;
    case JCS_YCbCr:
    case JCS_RGB:
        s.info.out_color_space = JCS_RGB;
        break;
    default:
        reason = "unsupported JPEG colour space (only grey and colour are read)";
        return false;
    }
    jpeg_start_decompress(&s.info);
    if (!shapeImage(image, s.info.output_width, s.info.output_height, s.info.output_components,
                    kSampleUnsigned8, reason))
        return false;
    while (s.info.output_scanline < s.info.output_height) {
        JSAMPROW row = image.pixels.data() + s.info.output_scanline * image.rowBytes();
        jpeg_read_scanlines(&s.info, &row, 1);
    }
    jpeg_finish_decompress(&s.info);
    if (s.errors.warning[0] != '\0') {
        reason = std::string("damaged JPEG: ") + s.errors.warning;
        return false;
    }
    return true;
}

} // namespace

bool readJpeg(const std::string& path, PixelImage& image, std::string& reason) {
    JpegReadState state;
    state.file = openRegularFile(path, reason);
    if (!state.file)
        return false;
    state.info.err = jpeg_std_error(&state.errors.base);
    state.errors.base.error_exit = onError;
    state.errors.base.emit_message = onMessage;
    return decode(state, image, reason);
}
