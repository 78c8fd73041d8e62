#pragma once

// Small image files written straight through libpng, libtiff and libjpeg, so that what pixmill
// reads is checked against the libraries themselves and not against pixmill's own writer.

#include "images/pixmill.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <optional>
#include <string>
#include <vector>

using Bytes = std::vector<unsigned char>;

// A temporary folder that is the current directory while it exists.
class ScratchFolder {
  public:
    ScratchFolder();
    ~ScratchFolder();
    const std::filesystem::path& path() const { return path_; }
    // The names of the files in a folder (default: the scratch folder), sorted.
    std::vector<std::string> list(const std::filesystem::path& folder = {}) const;

  private:
    std::filesystem::path path_;
    std::filesystem::path previous_;
};

// Distinct values for every sample of a width x height x samples picture, so a swapped
// channel, a flipped row or a shifted column shows.
Bytes patternPixels(int width, int height, int samples);

Bytes readBytes(const std::filesystem::path& path);
void writeBytes(const std::filesystem::path& path, const Bytes& bytes);

struct PngFixture {
    int width = 5;
    int height = 3;
    int colorType = 0; // PNG_COLOR_TYPE_*
    int bitDepth = 8;
    bool interlaced = false;
    Bytes rows;    // packed samples as libpng expects them (16-bit big-endian)
    Bytes palette; // RGB triples for palette images
    Bytes alphas;  // tRNS entries for palette images
};
void writePngFixture(const std::filesystem::path& path, const PngFixture& png);

struct TiffFixture {
    int width = 5;
    int height = 3;
    int samples = 1;
    int bits = 8;
    int sampleFormat = 1; // SAMPLEFORMAT_UINT
    int photometric = -1; // -1: grey for 1-2 samples, RGB for 3-4
    int planar = 1;       // PLANARCONFIG_CONTIG
    int compression = 1;  // COMPRESSION_NONE
    int tileSize = 0;     // 0: strips of two rows
    Bytes samplesData;    // interleaved samples (contig) or one plane after another (separate)
    std::vector<unsigned short> colormap; // 3 * 2^bits entries for palette images
};
void writeTiffFixture(const std::filesystem::path& path, const TiffFixture& tiff);

// Quality 100, grey (1 component), RGB (3) or CMYK (4).
void writeJpegFixture(const std::filesystem::path& path, int width, int height, int components,
                      const Bytes& pixels);

// Result of reading a file through pixmill in the order the texture loader uses.
struct PixmillRead {
    int handle = 0; // from pixmillOpen
    int begun = 0;  // from pixmillBegin
    int width = 0, height = 0, numSamples = 0, sampleType = 0;
    Bytes pixels; // empty unless pixmillRead succeeded
};
PixmillRead readThroughPixmill(const std::string& name);

// Writes a frame the way frame export does; true when every step reported success.
bool writeThroughPixmill(const std::string& name, int width, int height, int samples,
                         const Bytes& pixels);

// Every pixmill test runs in its own scratch folder with the library initialised.
class PixmillTest : public ::testing::Test {
  protected:
    void SetUp() override { ASSERT_NE(pixmillInit(), 0); }
    void TearDown() override { pixmillShutdown(); }

    ScratchFolder scratch;
};
