// Tiny files whose headers declare buffers far beyond the image caps, and paths that are no
// regular files: each is refused before anything is allocated or read, with a reason.
#include "tests/images/image_fixtures.h"

#include <sys/stat.h>

namespace fs = std::filesystem;

namespace {

void put16(Bytes& out, unsigned value) {
    out.push_back(static_cast<unsigned char>(value));
    out.push_back(static_cast<unsigned char>(value >> 8));
}

void put32(Bytes& out, unsigned long value) {
    put16(out, value & 0xffff);
    put16(out, (value >> 16) & 0xffff);
}

struct TiffTag {
    unsigned tag;
    unsigned long value; // one LONG, or one SHORT stored in the value field
    bool isShort = false;
};

// A little-endian TIFF of one directory and no pixel data at all.
Bytes tiffWithTags(const std::vector<TiffTag>& tags) {
    Bytes out = {'I', 'I', 42, 0};
    put32(out, 8);
    put16(out, static_cast<unsigned>(tags.size()));
    for (const TiffTag& t : tags) {
        put16(out, t.tag);
        put16(out, t.isShort ? 3 : 4);
        put32(out, 1);
        put32(out, t.value);
    }
    put32(out, 0);
    return out;
}

// A greyscale TIFF of width x height pixels, tiled when tile sides are given.
Bytes tiff(unsigned long width, unsigned long height, unsigned long tileWidth,
           unsigned long tileHeight, unsigned bits = 8) {
    std::vector<TiffTag> tags = {
        {256, width}, {257, height}, {258, bits, true}, {259, 1, true}, {262, 1, true},
    };
    if (tileWidth == 0) {
        tags.push_back({273, 8});
        tags.push_back({277, 1, true});
        tags.push_back({278, height});
        tags.push_back({279, 1});
    } else {
        tags.push_back({277, 1, true});
        tags.push_back({322, tileWidth});
        tags.push_back({323, tileHeight});
        tags.push_back({324, 8});
        tags.push_back({325, 1});
    }
    return tiffWithTags(tags);
}

void putMarker(Bytes& out, unsigned char marker, const Bytes& body) {
    out.push_back(0xff);
    out.push_back(marker);
    unsigned length = static_cast<unsigned>(body.size()) + 2;
    out.push_back(static_cast<unsigned char>(length >> 8));
    out.push_back(static_cast<unsigned char>(length));
    out.insert(out.end(), body.begin(), body.end());
}

// A JPEG header of a width x height colour picture and the start of its first scan, with
// no data: enough for the decoder to set itself up for the whole image (before the size was
// checked, a 46000 x 46000 progressive one made it take 12 GB).
Bytes jpegHeader(unsigned width, unsigned height, bool progressive) {
    Bytes out = {0xff, 0xd8};
    Bytes table(65, 1);
    table[0] = 0;
    putMarker(out, 0xdb, table);
    Bytes frame = {8,
                   static_cast<unsigned char>(height >> 8),
                   static_cast<unsigned char>(height),
                   static_cast<unsigned char>(width >> 8),
                   static_cast<unsigned char>(width),
                   3};
    for (unsigned char id = 1; id <= 3; ++id) {
        frame.push_back(id);
        frame.push_back(0x11);
        frame.push_back(0);
    }
    putMarker(out, progressive ? 0xc2 : 0xc0, frame);
    // One DC code table, enough for the decoder to set up its first scan.
    Bytes codes(18, 0);
    codes[1] = 1;
    putMarker(out, 0xc4, codes);
    const unsigned char lastCoefficient = progressive ? 0 : 63;
    putMarker(out, 0xda, {3, 1, 0, 2, 0, 3, 0, 0, lastCoefficient, 0});
    out.push_back(0xff);
    out.push_back(0xd9);
    return out;
}

struct HugeCase {
    const char* label;
    Bytes bytes;
    const char* reason; // the part of the diagnostic that says what was too large
};

TEST_F(PixmillTest, HeadersDeclaringHugeBuffersAreRefused) {
    const HugeCase cases[] = {
        {"1x1 TIFF of 65536x65536 tiles", tiff(1, 1, 65536, 65536), "TIFF tile too large"},
        {"1x1 4-bit TIFF of 65536x65536 tiles", tiff(1, 1, 65536, 65536, 4), "TIFF tile too large"},
        {"65536x65536 TIFF in one strip", tiff(65536, 65536, 0, 0), "image too large"},
        {"46000x46000 progressive JPEG", jpegHeader(46000, 46000, true), "image too large"},
        {"46000x46000 baseline JPEG", jpegHeader(46000, 46000, false), "image too large"},
    };
    int index = 0;
    for (const HugeCase& c : cases) {
        SCOPED_TRACE(c.label);
        std::string name = "huge" + std::to_string(index++) + ".img";
        writeBytes(name, c.bytes);
        testing::internal::CaptureStderr();
        PixmillRead read = readThroughPixmill(name);
        std::string messages = testing::internal::GetCapturedStderr();
        EXPECT_NE(read.handle, 0);
        EXPECT_EQ(read.begun, 0);
        EXPECT_NE(messages.find(name), std::string::npos) << messages;
        EXPECT_NE(messages.find(c.reason), std::string::npos) << messages;
    }
}

// The same small layouts within the caps get as far as their missing pixel data.
TEST_F(PixmillTest, SmallHeadersOfTheSameLayoutsReachTheirData) {
    const HugeCase cases[] = {
        {"2x2 TIFF of 16x16 tiles", tiff(2, 2, 16, 16), "tile"},
        {"16x16 progressive JPEG", jpegHeader(16, 16, true), "damaged JPEG"},
    };
    int index = 0;
    for (const HugeCase& c : cases) {
        SCOPED_TRACE(c.label);
        std::string name = "small" + std::to_string(index++) + ".img";
        writeBytes(name, c.bytes);
        testing::internal::CaptureStderr();
        PixmillRead read = readThroughPixmill(name);
        std::string messages = testing::internal::GetCapturedStderr();
        EXPECT_EQ(messages.find("too large"), std::string::npos) << messages;
        if (!read.begun) {
            EXPECT_NE(messages.find(c.reason), std::string::npos) << messages;
        }
    }
}

TEST_F(PixmillTest, OnlyRegularFilesAreRead) {
    ASSERT_EQ(mkfifo("pipe.png", 0600), 0);
    fs::create_directory("folder.tif");
    struct Case {
        const char* name;
        const char* kind;
    };
    const Case cases[] = {
        {"pipe.png", "a FIFO"},
        {"folder.tif", "a directory"},
        {"/dev/zero", "a device"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        testing::internal::CaptureStderr();
        EXPECT_EQ(pixmillOpen(c.name, 0), 0);
        std::string messages = testing::internal::GetCapturedStderr();
        EXPECT_NE(messages.find(c.name), std::string::npos) << messages;
        EXPECT_NE(messages.find(std::string("not a regular file (") + c.kind + ")"),
                  std::string::npos)
            << messages;
    }
}

} // namespace
