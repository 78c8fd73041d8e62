/*
 * Computes two square RGB pictures pixel by pixel and saves pictures as TIFF through libtiff or as
 * PNG through libpng. The makers fill a tightly packed buffer of three bytes per pixel, row after
 * row, and both writers depend on that layout. The writers return false on failure and print
 * nothing of their own.
 */
#include "tools/sample_texture.h"

#include <cmath>
#include <cstdio>

#include <png.h>
#include <tiffio.h>

SampleTexture makeWoodTexture(int size) {
    SampleTexture t{size, size,
                    std::vector<std::uint8_t>(static_cast<std::size_t>(size) * size * 3)};
    for (int y = 0; y < size; ++y) {
        for (int x = 0; x < size; ++x) {
            // The ring centre lies at 0.3 of the width on the top edge; the small factor on v * v
            // stretches the rings into long vertical grain, and the inner sine makes them waver.
            const double u = static_cast<double>(x) / size - 0.3, v = static_cast<double>(y) / size;
            const double ring = 0.5 + 0.5 * std::sin(40.0 * std::sqrt(u * u + 0.05 * v * v) +
                                                     2.0 * std::sin(9.0 * v));
            std::uint8_t* p = &t.rgb[(static_cast<std::size_t>(y) * size + x) * 3];
            // ring stays within 0 to 1, so red runs from 150 to 220, green from 95 to 145 and blue
            // from 45 to 70, all within a byte.
            p[0] = static_cast<std::uint8_t>(150 + 70 * ring);
            p[1] = static_cast<std::uint8_t>(95 + 50 * ring);
            p[2] = static_cast<std::uint8_t>(45 + 25 * ring);
        }
    }
    return t;
}

SampleTexture makeCheckerTexture(int size, int cells) {
    SampleTexture t{size, size,
                    std::vector<std::uint8_t>(static_cast<std::size_t>(size) * size * 3)};
    for (int y = 0; y < size; ++y) {
        for (int x = 0; x < size; ++x) {
            // Integer division gives the cell number: with size 128 and 8 cells, x = 15 gives 0
            // and x = 16 gives 1. An even sum of column and row is a light square.
            const bool light = ((x * cells / size) + (y * cells / size)) % 2 == 0;
            std::uint8_t* p = &t.rgb[(static_cast<std::size_t>(y) * size + x) * 3];
            p[0] = light ? 235 : 40;
            p[1] = light ? 235 : 90;
            p[2] = light ? 235 : 160;
        }
    }
    return t;
}

bool writeTiff(const std::string& path, const SampleTexture& texture) {
    TIFF* tif = TIFFOpen(path.c_str(), "w");
    if (tif == nullptr) {
        return false;
    }
    // The layout tags must be set before the first scanline is written, as libtiff sizes its rows
    // and strips from them.
    TIFFSetField(tif, TIFFTAG_IMAGEWIDTH, texture.width);
    TIFFSetField(tif, TIFFTAG_IMAGELENGTH, texture.height);
    TIFFSetField(tif, TIFFTAG_SAMPLESPERPIXEL, 3);
    TIFFSetField(tif, TIFFTAG_BITSPERSAMPLE, 8);
    TIFFSetField(tif, TIFFTAG_PHOTOMETRIC, PHOTOMETRIC_RGB);
    TIFFSetField(tif, TIFFTAG_PLANARCONFIG, PLANARCONFIG_CONTIG);
    TIFFSetField(tif, TIFFTAG_COMPRESSION, COMPRESSION_LZW);
    // The whole picture forms a single strip.
    TIFFSetField(tif, TIFFTAG_ROWSPERSTRIP, texture.height);
    bool ok = true;
    for (int y = 0; y < texture.height && ok; ++y) {
        // libtiff takes the row through a non-const pointer, hence the cast.
        auto* row = const_cast<std::uint8_t*>(
            &texture.rgb[static_cast<std::size_t>(y) * texture.width * 3]);
        // Returns 1 on success; the first failure ends the loop, and the file is still closed
        // below.
        ok = TIFFWriteScanline(tif, row, y, 0) == 1;
    }
    TIFFClose(tif);
    return ok;
}

bool writePng(const std::string& path, const SampleTexture& texture) {
    // libpng's simplified interface expects a zeroed structure with the version filled in.
    png_image image{};
    image.version = PNG_IMAGE_VERSION;
    image.width = texture.width;
    image.height = texture.height;
    image.format = PNG_FORMAT_RGB;
    // The first 0 asks for no conversion to 8 bits, the second lets libpng work out the row stride
    // for packed rows, and there is no colour map to pass.
    return png_image_write_to_file(&image, path.c_str(), 0, texture.rgb.data(), 0, nullptr) != 0;
}
