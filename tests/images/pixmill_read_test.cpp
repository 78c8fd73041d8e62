/*
 * Checks that pixmill turns many PNG, TIFF and JPEG layouts into plain interleaved samples, top
 * row first. Small builders fill PngFixture or TiffFixture values, fixture writers store them on
 * disk, and readThroughPixmill returns size, sample count, sample type and pixels for comparison.
 * Most layouts sit in one table whose rows carry a function that writes the file and the bytes
 * expected back. Separate tests cover lossy JPEG, misleading file names, float samples that must
 * pass unchanged, and layouts that must be refused.
 */
#include "tests/images/image_fixtures.h"

#include <cstring>
#include <functional>
#include <png.h>
#include <tiffio.h>

namespace fs = std::filesystem;

namespace {

// 16-bit samples whose high byte is the 8-bit pattern and whose low byte is 128, which
// reduces to the pattern whether a reader rounds or truncates, but not when it keeps the
// wrong byte.
Bytes widen16(const Bytes& samples, bool bigEndian) {
    Bytes wide;
    for (unsigned char v : samples) {
        // For v = 10 this gives 2688, or 0x0a80. Dropping the low byte yields 10, and rounding
        // 2688 / 257 = 10.46 yields 10 as well, while the low byte alone would give 128.
        uint16_t value = static_cast<uint16_t>(v * 256 + 128);
        unsigned char bytes[2];
        // PNG stores 16-bit samples with the high byte first. The other branch keeps the machine's
        // own order, used here for the TIFF samples.
        if (bigEndian) {
            bytes[0] = static_cast<unsigned char>(value >> 8);
            bytes[1] = static_cast<unsigned char>(value);
        } else {
            std::memcpy(bytes, &value, 2);
        }
        wide.insert(wide.end(), bytes, bytes + 2);
    }
    return wide;
}

// The caller must pass the sample count that belongs to the colour type, for example 3 with RGB,
// or the rows would have the wrong length.
PngFixture pngOf(int colorType, int samples, int bitDepth = 8, bool interlaced = false) {
    PngFixture png{5, 3, colorType, bitDepth, interlaced, patternPixels(5, 3, samples), {}, {}};
    if (bitDepth == 16)
        png.rows = widen16(png.rows, true);
    return png;
}

// Width and height are left at the fixture's defaults, so the 5 x 3 pattern has to agree with
// them.
TiffFixture tiffOf(int samples, int bits = 8) {
    TiffFixture tiff;
    tiff.samples = samples;
    tiff.bits = bits;
    tiff.samplesData = patternPixels(5, 3, samples);
    if (bits == 16)
        tiff.samplesData = widen16(tiff.samplesData, false);
    return tiff;
}

// Palette index of pixel (x, y) and the colours of a small three-entry palette.
int paletteIndex(int x, int y) {
    // The first rows read 0 1 2 0 1 and 2 0 1 2 0. Neighbours differ both across and down, so a
    // shifted row or column shows up in the result.
    return (x + 2 * y) % 3;
}
const unsigned char kPalette[3][3] = {{10, 20, 30}, {200, 100, 0}, {7, 250, 128}};

// Builds the pixels a reader should return for a palette image. With empty alphas a pixel has
// three bytes; otherwise alphas must have an entry for each of the three indices. Pixel (1, 0) has
// index 1 and, with alphas 255, 128, 0, becomes 200, 100, 0, 128.
Bytes paletteExpanded(int width, int height, const Bytes& alphas) {
    Bytes pixels;
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x) {
            const unsigned char* colour = kPalette[paletteIndex(x, y)];
            pixels.insert(pixels.end(), colour, colour + 3);
            if (!alphas.empty())
                pixels.push_back(alphas[paletteIndex(x, y)]);
        }
    return pixels;
}

PngFixture palettePng(Bytes alphas) {
    PngFixture png{5, 3, PNG_COLOR_TYPE_PALETTE, 8, false, {}, {}, alphas};
    // The palette is a flat list of red, green and blue triples, nine bytes in total, and the rows
    // hold one index per byte.
    for (const auto& colour : kPalette)
        png.palette.insert(png.palette.end(), colour, colour + 3);
    for (int y = 0; y < 3; ++y)
        for (int x = 0; x < 5; ++x)
            png.rows.push_back(static_cast<unsigned char>(paletteIndex(x, y)));
    return png;
}

TiffFixture paletteTiff() {
    TiffFixture tiff;
    tiff.photometric = PHOTOMETRIC_PALETTE;
    for (int y = 0; y < 3; ++y)
        for (int x = 0; x < 5; ++x)
            tiff.samplesData.push_back(static_cast<unsigned char>(paletteIndex(x, y)));
    // A TIFF colour map for 8-bit indices holds 256 reds, then 256 greens, then 256 blues. The
    // entries that no pixel uses stay 0.
    tiff.colormap.assign(3 * 256, 0);
    for (int i = 0; i < 3; ++i)
        for (int c = 0; c < 3; ++c)
            tiff.colormap[c * 256 + i] = static_cast<unsigned short>(kPalette[i][c] * 257);
    return tiff;
}

struct ReadCase {
    const char* label;
    // A std::function rather than a plain pointer, because the writers built in readCases carry
    // their fixture with them.
    std::function<void(const fs::path&)> make;
    int width;
    int height;
    int numSamples;
    Bytes expected;
};

std::vector<ReadCase> readCases() {
    std::vector<ReadCase> cases;
    // These two lambdas turn a fixture into a function that writes it to a given path. The fixture
    // is captured by value, so the result stays valid after readCases has returned and its locals
    // are gone.
    auto png = [](PngFixture f) { return [f](const fs::path& p) { writePngFixture(p, f); }; };
    auto tiff = [](TiffFixture f) { return [f](const fs::path& p) { writeTiffFixture(p, f); }; };
    // The order matters: the entry at samples - 1 must be the colour type with that many samples.
    const int pngTypes[] = {PNG_COLOR_TYPE_GRAY, PNG_COLOR_TYPE_GRAY_ALPHA, PNG_COLOR_TYPE_RGB,
                            PNG_COLOR_TYPE_RGB_ALPHA};
    for (int samples = 1; samples <= 4; ++samples) {
        cases.push_back({"8-bit PNG", png(pngOf(pngTypes[samples - 1], samples)), 5, 3, samples,
                         patternPixels(5, 3, samples)});
        cases.push_back({"16-bit PNG scaled to 8 bits",
                         png(pngOf(pngTypes[samples - 1], samples, 16)), 5, 3, samples,
                         patternPixels(5, 3, samples)});
        cases.push_back(
            {"8-bit TIFF", tiff(tiffOf(samples)), 5, 3, samples, patternPixels(5, 3, samples)});
        cases.push_back({"16-bit TIFF scaled to 8 bits", tiff(tiffOf(samples, 16)), 5, 3, samples,
                         patternPixels(5, 3, samples)});
    }
    // Interlacing changes only the order of storage, so the expected pixels equal those of the
    // plain RGB file.
    cases.push_back({"interlaced PNG", png(pngOf(PNG_COLOR_TYPE_RGB, 3, 8, true)), 5, 3, 3,
                     patternPixels(5, 3, 3)});
    cases.push_back(
        {"palette PNG becomes RGB", png(palettePng({})), 5, 3, 3, paletteExpanded(5, 3, {})});
    cases.push_back({"palette PNG with transparency becomes RGBA", png(palettePng({255, 128, 0})),
                     5, 3, 4, paletteExpanded(5, 3, {255, 128, 0})});
    // 1-bit grey: the bits 1011 0010 and 0100 1101 as two rows of eight pixels.
    cases.push_back({"1-bit grey PNG widens to 8 bits",
                     png(PngFixture{8, 2, PNG_COLOR_TYPE_GRAY, 1, false, {0xb2, 0x4d}, {}, {}}), 8,
                     2, 1, Bytes{255, 0, 255, 255, 0, 0, 255, 0, 0, 255, 0, 0, 255, 255, 0, 255}});

    cases.push_back(
        {"palette TIFF becomes RGB", tiff(paletteTiff()), 5, 3, 3, paletteExpanded(5, 3, {})});
    TiffFixture whiteIsZero = tiffOf(1);
    whiteIsZero.photometric = PHOTOMETRIC_MINISWHITE;
    // In a min-is-white file 0 means white, so a stored v must come back as 255 - v.
    Bytes inverted = patternPixels(5, 3, 1);
    for (unsigned char& v : inverted)
        v = static_cast<unsigned char>(255 - v);
    cases.push_back({"min-is-white TIFF is inverted", tiff(whiteIsZero), 5, 3, 1, inverted});
    // Tiles of 16 x 16 do not divide 20 x 18. Two by two tiles are needed, and those on the right
    // and bottom edges carry only 4 columns or 2 rows of picture, which the reader must clip.
    TiffFixture tiled{20,
                      18,
                      3,
                      8,
                      SAMPLEFORMAT_UINT,
                      -1,
                      PLANARCONFIG_CONTIG,
                      COMPRESSION_NONE,
                      16,
                      patternPixels(20, 18, 3),
                      {}};
    cases.push_back(
        {"tiled TIFF across tile edges", tiff(tiled), 20, 18, 3, patternPixels(20, 18, 3)});
    TiffFixture compressed = tiffOf(4);
    compressed.compression = COMPRESSION_LZW;
    cases.push_back({"LZW TIFF", tiff(compressed), 5, 3, 4, patternPixels(5, 3, 4)});
    TiffFixture planes = tiffOf(3);
    planes.planar = PLANARCONFIG_SEPARATE;
    Bytes interleaved = patternPixels(5, 3, 3);
    planes.samplesData.clear();
    // Splits the 45 interleaved bytes into three runs of 15, one per sample: the second run takes
    // bytes 1, 4, 7 and so on up to 43. The reader has to weave them together again.
    for (int s = 0; s < 3; ++s)
        for (size_t i = s; i < interleaved.size(); i += 3)
            planes.samplesData.push_back(interleaved[i]);
    cases.push_back({"TIFF with separate planes", tiff(planes), 5, 3, 3, interleaved});
    return cases;
}

TEST_F(PixmillTest, ReadsPngAndTiffLayouts) {
    int index = 0;
    for (const ReadCase& c : readCases()) {
        // The name has no extension, so the format can be found only from the content.
        std::string name = "image" + std::to_string(index++);
        // Four rows share each of the looped labels, and the sample count tells them apart in a
        // failure message.
        SCOPED_TRACE(std::string(c.label) + ", " + std::to_string(c.numSamples) + " samples");
        c.make(name);
        PixmillRead read = readThroughPixmill(name);
        EXPECT_EQ(read.begun, 1);
        EXPECT_EQ(read.width, c.width);
        EXPECT_EQ(read.height, c.height);
        EXPECT_EQ(read.numSamples, c.numSamples);
        EXPECT_EQ(read.sampleType, 0);
        EXPECT_EQ(read.pixels, c.expected);
    }
}

TEST_F(PixmillTest, WrittenFramesReadBackUnchanged) {
    for (int samples = 1; samples <= 4; ++samples) {
        SCOPED_TRACE(samples);
        std::string name = "frame" + std::to_string(samples);
        Bytes pixels = patternPixels(7, 4, samples);
        ASSERT_TRUE(writeThroughPixmill(name, 7, 4, samples, pixels));
        PixmillRead read = readThroughPixmill(name + ".png");
        EXPECT_EQ(read.width, 7);
        EXPECT_EQ(read.height, 4);
        EXPECT_EQ(read.numSamples, samples);
        EXPECT_EQ(read.pixels, pixels);
    }
}

TEST_F(PixmillTest, FormatComesFromTheContentNotTheName) {
    writePngFixture("really-png.tif", pngOf(PNG_COLOR_TYPE_RGB, 3));
    // Two samples here against three in the PNG make the expected pixels differ in length as well.
    writeTiffFixture("really-tiff.jpg", tiffOf(2));
    EXPECT_EQ(readThroughPixmill("really-png.tif").pixels, patternPixels(5, 3, 3));
    EXPECT_EQ(readThroughPixmill("really-tiff.jpg").pixels, patternPixels(5, 3, 2));
}

// JPEG is lossy: a smooth picture at quality 100 comes back within a few levels.
TEST_F(PixmillTest, ReadsGreyAndColourJpeg) {
    const int width = 16, height = 8;
    for (int components : {1, 3}) {
        SCOPED_TRACE(components);
        Bytes pixels;
        for (int y = 0; y < height; ++y)
            for (int x = 0; x < width; ++x)
                for (int c = 0; c < components; ++c)
                    pixels.push_back(static_cast<unsigned char>(40 + x * 8 + y * 4 + c * 30));
        std::string name = "photo" + std::to_string(components) + ".jpg";
        writeJpegFixture(name, width, height, components, pixels);
        PixmillRead read = readThroughPixmill(name);
        EXPECT_EQ(read.width, width);
        EXPECT_EQ(read.height, height);
        EXPECT_EQ(read.numSamples, components);
        EXPECT_EQ(read.sampleType, 0);
        // This must be fatal, since the loop below indexes both vectors up to the same length.
        ASSERT_EQ(read.pixels.size(), pixels.size());
        for (size_t i = 0; i < pixels.size(); ++i)
            EXPECT_NEAR(read.pixels[i], pixels[i], 6) << "sample " << i;
    }
}

TEST_F(PixmillTest, CmykJpegIsRefused) {
    writeJpegFixture("print.jpg", 8, 8, 4, patternPixels(8, 8, 4));
    testing::internal::CaptureStderr();
    PixmillRead read = readThroughPixmill("print.jpg");
    std::string messages = testing::internal::GetCapturedStderr();
    // Opening succeeds because the file is a JPEG; the four-component layout is turned down at
    // begin.
    EXPECT_NE(read.handle, 0);
    EXPECT_EQ(read.begun, 0);
    EXPECT_NE(messages.find("print.jpg"), std::string::npos) << messages;
}

TEST_F(PixmillTest, FloatTiffReportsSampleTypeOne) {
    // The 3 x 2 x 3 = 18 values include negative ones and some far above 1, so clamping or scaling
    // to a fixed range would be noticed.
    const float values[] = {0.5f,  -1.25f, 3e5f,  1.0f, 0.0f,  42.0f, -0.125f, 7.5f, 2.0f,
                            1e-3f, 9.0f,   0.25f, 4.0f, -8.0f, 16.0f, 0.75f,   5.5f, 6.0f};
    TiffFixture tiff;
    tiff.width = 3;
    tiff.height = 2;
    tiff.samples = 3;
    tiff.bits = 32;
    tiff.sampleFormat = SAMPLEFORMAT_IEEEFP;
    tiff.samplesData.resize(sizeof values);
    std::memcpy(tiff.samplesData.data(), values, sizeof values);
    writeTiffFixture("depth.tif", tiff);

    PixmillRead read = readThroughPixmill("depth.tif");
    EXPECT_EQ(read.begun, 1);
    EXPECT_EQ(read.numSamples, 3);
    EXPECT_EQ(read.sampleType, 1);
    // The comparison is byte for byte, which holds only if the floats are passed through
    // untouched.
    EXPECT_EQ(read.pixels, tiff.samplesData);
}

TEST_F(PixmillTest, DoubleTiffIsRefused) {
    TiffFixture tiff;
    tiff.bits = 64;
    tiff.sampleFormat = SAMPLEFORMAT_IEEEFP;
    // One 8-byte sample for each of the 5 x 3 pixels, matching the fixture's default size and
    // sample count.
    tiff.samplesData.assign(5 * 3 * 8, 0);
    writeTiffFixture("double.tif", tiff);
    testing::internal::CaptureStderr();
    PixmillRead read = readThroughPixmill("double.tif");
    std::string messages = testing::internal::GetCapturedStderr();
    EXPECT_EQ(read.begun, 0);
    EXPECT_NE(messages.find("double.tif"), std::string::npos) << messages;
}

} // namespace
