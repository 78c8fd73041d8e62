/*
 * Writes small valid PNG, TIFF and JPEG files, breaks their bytes in memory, puts them back under
 * the same name and checks that pixmill refuses them and says why on stderr. A maker function
 * produces the good file and a Damage callback edits its bytes, so a table row can pair the two
 * freely. The later tests build their bad input by hand: non-images, a lone signature and a forged
 * header. They also show which stage must fail, since some inputs may not open while others open
 * and fail only at begin.
 */
#include "tests/images/image_fixtures.h"

#include <functional>
#include <png.h>
#include <tiffio.h>
#include <zlib.h>

namespace fs = std::filesystem;

namespace {

// Valid files big enough that cutting them in half cuts into the pixel data.
void makePng(const fs::path& path) {
    writePngFixture(path, {40, 30, PNG_COLOR_TYPE_RGB, 8, false, patternPixels(40, 30, 3), {}, {}});
}

void makeTiff(const fs::path& path) {
    TiffFixture tiff;
    tiff.width = 40;
    tiff.height = 30;
    tiff.samples = 3;
    tiff.compression = COMPRESSION_LZW;
    tiff.samplesData = patternPixels(40, 30, 3);
    writeTiffFixture(path, tiff);
}

void makeJpeg(const fs::path& path) {
    writeJpegFixture(path, 40, 30, 3, patternPixels(40, 30, 3));
}

using Damage = std::function<void(Bytes&)>;

Damage cutTo(size_t length) {
    // The min keeps a length beyond the end from growing the file with zero bytes.
    return [length](Bytes& bytes) { bytes.resize(std::min(length, bytes.size())); };
}

Damage cutToHalf() {
    return [](Bytes& bytes) { bytes.resize(bytes.size() / 2); };
}

// Changes a run of bytes in the middle of the file, where the pixel data is.
Damage scribble() {
    return [](Bytes& bytes) {
        // The input must hold at least 31 bytes, or the run would pass the end. XOR with a
        // non-zero value changes each byte it touches, so the damage cannot vanish by chance; PNG
        // chunks carry a CRC that such a change breaks.
        for (size_t i = bytes.size() / 2; i < bytes.size() / 2 + 16; ++i)
            bytes[i] ^= 0x5a;
    };
}

struct DamageCase {
    const char* label;
    void (*make)(const fs::path&);
    Damage damage;
};

TEST_F(PixmillTest, DamagedFilesFailWithADiagnostic) {
    // The cut lengths follow the formats. A PNG signature takes 8 bytes, and 20 bytes end between
    // the width and height in IHDR. A TIFF header has 8 bytes, so 4 keep the byte order and magic
    // number, and 6 split the directory offset. The PNG end chunk is 12 bytes: length, type and
    // CRC without data.
    const DamageCase cases[] = {
        {"PNG cut in half", makePng, cutToHalf()},
        {"PNG cut after its signature", makePng, cutTo(8)},
        {"PNG cut inside its header", makePng, cutTo(20)},
        {"PNG with scribbled pixel data", makePng, scribble()},
        {"PNG without its end chunk", makePng, [](Bytes& b) { b.resize(b.size() - 12); }},
        {"TIFF cut in half", makeTiff, cutToHalf()},
        {"TIFF cut after its signature", makeTiff, cutTo(4)},
        {"TIFF cut inside its header", makeTiff, cutTo(6)},
        {"JPEG cut in half", makeJpeg, cutToHalf()},
        {"JPEG cut after its signature", makeJpeg, cutTo(3)},
        {"JPEG cut inside its header", makeJpeg, cutTo(40)},
    };
    int index = 0;
    for (const DamageCase& c : cases) {
        SCOPED_TRACE(c.label);
        // The neutral extension gives no hint of the format, and the counter gives each case its
        // own file.
        std::string name = "damaged" + std::to_string(index++) + ".img";
        c.make(name);
        Bytes bytes = readBytes(name);
        c.damage(bytes);
        writeBytes(name, bytes);

        testing::internal::CaptureStderr();
        PixmillRead read = readThroughPixmill(name);
        std::string messages = testing::internal::GetCapturedStderr();
        // The failure may come at open or at begin, depending on how much of the file survives;
        // only success of both is wrong.
        EXPECT_FALSE(read.handle && read.begun) << "the damage went unnoticed";
        EXPECT_TRUE(read.pixels.empty());
        EXPECT_NE(messages.find(name), std::string::npos) << messages;
    }
}

TEST_F(PixmillTest, NonImagesAreNotOpened) {
    writeBytes("notes.png", {'h', 'e', 'l', 'l', 'o', '\n'});
    writeBytes("empty.tif", {});
    fs::create_directory("folder.png");
    // Text, no content, a folder and a missing path must be turned down by pixmillOpen itself,
    // before begin.
    const char* names[] = {"notes.png", "empty.tif", "folder.png", "missing.png"};
    for (const char* name : names) {
        SCOPED_TRACE(name);
        testing::internal::CaptureStderr();
        EXPECT_EQ(pixmillOpen(name, 0), 0);
        std::string messages = testing::internal::GetCapturedStderr();
        EXPECT_NE(messages.find(name), std::string::npos) << messages;
    }
}

// A PNG signature in front of garbage passes the content check and fails in decoding.
TEST_F(PixmillTest, SignatureAloneIsNotEnough) {
    Bytes bytes = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1a, '\n'};
    Bytes noise = patternPixels(50, 1, 1);
    bytes.insert(bytes.end(), noise.begin(), noise.end());
    writeBytes("fake.png", bytes);
    testing::internal::CaptureStderr();
    PixmillRead read = readThroughPixmill("fake.png");
    testing::internal::GetCapturedStderr();
    EXPECT_NE(read.handle, 0);
    EXPECT_EQ(read.begun, 0);
}

// A header that claims an enormous picture is refused before memory is spent on it.
TEST_F(PixmillTest, ImpossibleSizesAreRefused) {
    // The lambda runs before readBytes does, so the file exists by the time its name is read.
    Bytes bytes = readBytes([] {
        makePng("big.png");
        return "big.png";
    }());
    // IHDR width and height at offsets 16 and 20 become 60000 x 60000; the chunk's CRC is
    // fixed up so that only the size is wrong.
    const unsigned char size[] = {0, 0, 0xea, 0x60};
    // PNG integers are big-endian: 0xea60 is 234 * 256 + 96 = 60000.
    std::copy(size, size + 4, bytes.begin() + 16);
    std::copy(size, size + 4, bytes.begin() + 20);
    // The CRC covers the 4 type bytes and 13 data bytes of IHDR but not its length field, hence 17
    // bytes from offset 12. It is stored right behind them, at 12 + 17 = 29, highest byte first.
    // With a stale CRC the file could be refused as corrupt instead of too large.
    uLong crc = crc32(0, bytes.data() + 12, 17);
    for (int i = 0; i < 4; ++i)
        bytes[29 + i] = static_cast<unsigned char>(crc >> (24 - 8 * i));
    writeBytes("big.png", bytes);

    testing::internal::CaptureStderr();
    PixmillRead read = readThroughPixmill("big.png");
    std::string messages = testing::internal::GetCapturedStderr();
    EXPECT_EQ(read.begun, 0);
    EXPECT_NE(messages.find("too large"), std::string::npos) << messages;
}

} // namespace
