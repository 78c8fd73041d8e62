/*
 * Supplies the image tests with files and pixels from two sides: fixtures written directly with
 * libpng, libtiff and libjpeg, and round trips through pixmill's handle calls. ScratchFolder
 * switches the process's current directory, so relative names land in a folder that disappears
 * with the object. The fixture writers return void because they use ASSERT macros; a failure ends
 * the writer but not the calling test. The pixmill helpers instead report failure in their results
 * and close each handle they obtain.
 */
#include "tests/images/image_fixtures.h"

#include "images/pixmill.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <jpeglib.h>
#include <png.h>
#include <tiffio.h>

namespace fs = std::filesystem;

ScratchFolder::ScratchFolder() {
    // mkdtemp overwrites the six X characters in place, so the string must be writable and
    // afterwards holds the real folder name.
    std::string pattern = (fs::temp_directory_path() / "kestrel-pixmill-XXXXXX").string();
    if (!mkdtemp(pattern.data()))
        ADD_FAILURE() << "cannot make a scratch folder";
    path_ = pattern;
    // Must be saved before the switch below, as the destructor returns there.
    previous_ = fs::current_path();
    fs::current_path(path_);
}

ScratchFolder::~ScratchFolder() {
    // Leave the folder before deleting it, so the process is not left in a directory that no
    // longer exists.
    fs::current_path(previous_);
    fs::remove_all(path_);
}

std::vector<std::string> ScratchFolder::list(const fs::path& folder) const {
    std::vector<std::string> names;
    for (const auto& entry : fs::directory_iterator(folder.empty() ? path_ : folder))
        names.push_back(entry.path().filename().string());
    // directory_iterator gives no fixed order; sorting lets tests compare whole lists.
    std::sort(names.begin(), names.end());
    return names;
}

// Samples are interleaved, rows top to bottom, and values wrap modulo 256: x = 2, y = 1, s = 2
// gives 74 + 101 + 106 + 11 = 292, stored as 36.
Bytes patternPixels(int width, int height, int samples) {
    Bytes pixels(static_cast<size_t>(width) * height * samples);
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x)
            for (int s = 0; s < samples; ++s)
                pixels[(static_cast<size_t>(y) * width + x) * samples + s] =
                    static_cast<unsigned char>(x * 37 + y * 101 + s * 53 + 11);
    return pixels;
}

// A file that cannot be opened gives an empty result, the same as an empty file.
Bytes readBytes(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    return Bytes(std::istreambuf_iterator<char>(in), {});
}

void writeBytes(const fs::path& path, const Bytes& bytes) {
    // The temporary stream closes at the end of this statement, so the bytes are on file when the
    // function returns.
    std::ofstream(path, std::ios::binary)
        .write(reinterpret_cast<const char*>(bytes.data()), bytes.size());
}

void writePngFixture(const fs::path& path, const PngFixture& fixture) {
    std::FILE* file = std::fopen(path.c_str(), "wb");
    ASSERT_NE(file, nullptr);
    png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
    png_infop info = png_create_info_struct(png);
    png_init_io(png, file);
    png_set_IHDR(png, info, fixture.width, fixture.height, fixture.bitDepth, fixture.colorType,
                 fixture.interlaced ? PNG_INTERLACE_ADAM7 : PNG_INTERLACE_NONE,
                 PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
    if (!fixture.palette.empty()) {
        std::vector<png_color> colours;
        // Three bytes make one colour; an incomplete triple at the end is dropped.
        for (size_t i = 0; i + 2 < fixture.palette.size(); i += 3)
            colours.push_back({fixture.palette[i], fixture.palette[i + 1], fixture.palette[i + 2]});
        png_set_PLTE(png, info, colours.data(), static_cast<int>(colours.size()));
    }
    if (!fixture.alphas.empty())
        png_set_tRNS(png, info, fixture.alphas.data(), static_cast<int>(fixture.alphas.size()),
                     nullptr);
    // Writes the chunks that precede the pixel data, so palette and transparency have to be set by
    // now.
    png_write_info(png, info);
    // Derived from the data, which also covers packed depths: 45 bytes over 3 rows give 15 per
    // row. The height must not be zero.
    size_t rowBytes = fixture.rows.size() / fixture.height;
    std::vector<png_bytep> rows;
    for (int y = 0; y < fixture.height; ++y)
        rows.push_back(const_cast<png_bytep>(fixture.rows.data() + y * rowBytes));
    // Takes the whole picture at once because libpng runs all the Adam7 passes itself when the
    // image is interlaced.
    png_write_image(png, rows.data());
    png_write_end(png, nullptr);
    png_destroy_write_struct(&png, &info);
    std::fclose(file);
}

void writeTiffFixture(const fs::path& path, const TiffFixture& f) {
    TIFF* tif = TIFFOpen(path.c_str(), "w");
    ASSERT_NE(tif, nullptr);
    int photometric = f.photometric >= 0
                          ? f.photometric
                          : (f.samples >= 3 ? PHOTOMETRIC_RGB : PHOTOMETRIC_MINISBLACK);
    TIFFSetField(tif, TIFFTAG_IMAGEWIDTH, f.width);
    TIFFSetField(tif, TIFFTAG_IMAGELENGTH, f.height);
    TIFFSetField(tif, TIFFTAG_SAMPLESPERPIXEL, f.samples);
    TIFFSetField(tif, TIFFTAG_BITSPERSAMPLE, f.bits);
    TIFFSetField(tif, TIFFTAG_SAMPLEFORMAT, f.sampleFormat);
    TIFFSetField(tif, TIFFTAG_PHOTOMETRIC, photometric);
    TIFFSetField(tif, TIFFTAG_PLANARCONFIG, f.planar);
    TIFFSetField(tif, TIFFTAG_COMPRESSION, f.compression);
    // A fourth RGB sample or a second grey one is declared as alpha that is not premultiplied.
    // Four samples with another photometric, such as CMYK, get no such tag.
    bool colourWithAlpha = photometric == PHOTOMETRIC_RGB && f.samples == 4;
    bool greyWithAlpha = photometric != PHOTOMETRIC_RGB && f.samples == 2;
    if (colourWithAlpha || greyWithAlpha) {
        uint16_t extra = EXTRASAMPLE_UNASSALPHA;
        TIFFSetField(tif, TIFFTAG_EXTRASAMPLES, 1, &extra);
    }
    if (!f.colormap.empty()) {
        // The map holds all reds, then all greens, then all blues: 768 entries give n = 256.
        size_t n = f.colormap.size() / 3;
        TIFFSetField(tif, TIFFTAG_COLORMAP, f.colormap.data(), f.colormap.data() + n,
                     f.colormap.data() + 2 * n);
    }

    // Bit depths must be multiples of 8 here. For 5 x 3 pixels of three 16-bit samples, contiguous
    // data has 6-byte pixels, 30-byte rows and one 90-byte plane; separate data has 2, 10 and
    // three planes of 30.
    size_t sampleBytes = f.bits / 8;
    bool separate = f.planar == PLANARCONFIG_SEPARATE;
    size_t pixelBytes = (separate ? 1 : f.samples) * sampleBytes;
    size_t rowBytes = f.width * pixelBytes;
    size_t planeBytes = rowBytes * f.height;
    int planes = separate ? f.samples : 1;
    if (f.tileSize > 0) {
        TIFFSetField(tif, TIFFTAG_TILEWIDTH, f.tileSize);
        TIFFSetField(tif, TIFFTAG_TILELENGTH, f.tileSize);
        // TIFFTileSize works from the tags, so they must all be set first.
        Bytes tile(TIFFTileSize(tif));
        for (int top = 0; top < f.height; top += f.tileSize)
            for (int left = 0; left < f.width; left += f.tileSize) {
                // The buffer is reused, so clearing it keeps the previous tile out of the padding
                // at the right and bottom edges.
                std::fill(tile.begin(), tile.end(), 0);
                // Copies only the part of the tile inside the image. Strides differ: with 1-byte
                // pixels, width 5 and tile size 16, row 1 moves from byte 5 to byte 16.
                for (int r = 0; r < f.tileSize && top + r < f.height; ++r)
                    for (int c = 0; c < f.tileSize && left + c < f.width; ++c)
                        std::copy_n(f.samplesData.data() + (top + r) * rowBytes +
                                        (left + c) * pixelBytes,
                                    pixelBytes, tile.data() + (r * f.tileSize + c) * pixelBytes);
                ASSERT_GE(TIFFWriteTile(tif, tile.data(), left, top, 0, 0), 0);
            }
    } else {
        // Two rows per strip split the default three-row image into strips of 2 and 1.
        TIFFSetField(tif, TIFFTAG_ROWSPERSTRIP, 2);
        for (int plane = 0; plane < planes; ++plane)
            for (int y = 0; y < f.height; ++y) {
                // A copy, because libtiff takes a non-const buffer and may alter it while
                // encoding. In a 5 x 3 8-bit separate image, row 1 of plane 1 starts at 15 + 5 =
                // 20.
                Bytes row(f.samplesData.begin() + plane * planeBytes + y * rowBytes,
                          f.samplesData.begin() + plane * planeBytes + (y + 1) * rowBytes);
                ASSERT_GE(TIFFWriteScanline(tif, row.data(), y, plane), 0);
            }
    }
    // Closing also writes the directory with the tags, without which the file cannot be read.
    TIFFClose(tif);
}

void writeJpegFixture(const fs::path& path, int width, int height, int components,
                      const Bytes& pixels) {
    std::FILE* file = std::fopen(path.c_str(), "wb");
    ASSERT_NE(file, nullptr);
    jpeg_compress_struct info;
    jpeg_error_mgr errors;
    // The error handler must be in place before jpeg_create_compress, which may already report
    // through it.
    info.err = jpeg_std_error(&errors);
    jpeg_create_compress(&info);
    jpeg_stdio_dest(&info, file);
    info.image_width = width;
    info.image_height = height;
    info.input_components = components;
    info.in_color_space = components == 1 ? JCS_GRAYSCALE : components == 3 ? JCS_RGB : JCS_CMYK;
    // Defaults depend on in_color_space, so that is set earlier; quality comes after, or the
    // defaults would replace it.
    jpeg_set_defaults(&info);
    jpeg_set_quality(&info, 100, TRUE);
    jpeg_start_compress(&info, TRUE);
    while (info.next_scanline < info.image_height) {
        JSAMPROW row =
            const_cast<JSAMPROW>(pixels.data() + info.next_scanline * width * components);
        jpeg_write_scanlines(&info, &row, 1);
    }
    jpeg_finish_compress(&info);
    jpeg_destroy_compress(&info);
    std::fclose(file);
}

PixmillRead readThroughPixmill(const std::string& name) {
    PixmillRead result;
    result.handle = pixmillOpen(name.c_str(), 0);
    if (!result.handle)
        return result;
    result.begun = pixmillBegin(result.handle, 0);
    // Only a result of 1 leads to reading and a matching pixmillEnd; any other value is just
    // passed back in begun.
    if (result.begun == 1) {
        bool known = pixmillGetParameter(result.handle, "width", &result.width) &&
                     pixmillGetParameter(result.handle, "height", &result.height) &&
                     pixmillGetParameter(result.handle, "numSamples", &result.numSamples) &&
                     pixmillGetParameter(result.handle, "sampleType", &result.sampleType);
        // Four bytes per sample for sampleType 1, otherwise one: 5 x 3 x 3 gives 180 or 45. A
        // failed query stops the chain above and leaves later fields at 0.
        size_t bytes = static_cast<size_t>(result.width) * result.height * result.numSamples *
                       (result.sampleType == 1 ? 4 : 1);
        Bytes pixels(bytes);
        // Pixels are handed over only after a successful read, so a failed one leaves them empty,
        // not zero-filled.
        if (known && bytes > 0 &&
            pixmillRead(result.handle, 0, 0, result.width, result.height, pixels.data()))
            result.pixels = std::move(pixels);
        pixmillEnd(result.handle);
    }
    // The returned handle is closed from here on; callers can only test whether it was nonzero.
    pixmillClose(result.handle);
    return result;
}

bool writeThroughPixmill(const std::string& name, int width, int height, int samples,
                         const Bytes& pixels) {
    int handle = pixmillNew(name.c_str(), 0, 1);
    if (!handle)
        return false;
    int sampleType = 0;
    // Parameters go in by address and before pixmillBegin, which starts the write with them.
    pixmillSetParameter(handle, "width", &width);
    pixmillSetParameter(handle, "height", &height);
    pixmillSetParameter(handle, "sampleType", &sampleType);
    pixmillSetParameter(handle, "numSamples", &samples);
    bool ok = pixmillBegin(handle, 0) == 1;
    if (ok) {
        ok = pixmillWrite(handle, 0, 0, width, height, pixels.data()) != 0;
        // pixmillEnd stands first in the expression so that it runs even after a failed write; a
        // failure of either makes the result false.
        ok = pixmillEnd(handle) != 0 && ok;
    }
    pixmillClose(handle);
    return ok;
}
