/*
 * Checks loadTexture against a real headless OpenGL context, with most images served from memory
 * by the fake reader and one test reading real TIFF files. A positive result is the GL texture
 * name, 0 means the file could not be opened, and negative values tell the other refusals apart.
 * Loaded textures stay in the global textureTable from test to test, so the tests compare counts
 * with a value taken beforehand and use names of their own. The last test adds a scene budget,
 * which limits what may be loaded while it is in scope.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include <epoxy/gl.h>
#include <tiffio.h>
#include <unistd.h>

#include "geometry/textures.h"
#include "gl/egl_headless_backend.h"
#include "images/pixmill.h"
#include "tests/geometry/fake_images.h"

namespace {

// Bytes count up from `first` and wrap at 256: a 10x10 image with 3 samples has 300 bytes, and
// with the default start byte 246 is 0 again.
FakeImage image(int width, int height, int numSamples, std::uint8_t first = 10) {
    FakeImage f;
    f.width = width;
    f.height = height;
    f.numSamples = numSamples;
    for (int i = 0; i < width * height * numSamples; ++i)
        f.pixels.push_back(static_cast<std::uint8_t>(first + i));
    return f;
}

// Writes an 8-bit RGB TIFF the image library reads.
void writeTiff(const std::string& path, int width, int height) {
    TIFF* tiff = TIFFOpen(path.c_str(), "w");
    ASSERT_NE(tiff, nullptr);
    TIFFSetField(tiff, TIFFTAG_IMAGEWIDTH, width);
    TIFFSetField(tiff, TIFFTAG_IMAGELENGTH, height);
    TIFFSetField(tiff, TIFFTAG_SAMPLESPERPIXEL, 3);
    TIFFSetField(tiff, TIFFTAG_BITSPERSAMPLE, 8);
    TIFFSetField(tiff, TIFFTAG_PHOTOMETRIC, PHOTOMETRIC_RGB);
    TIFFSetField(tiff, TIFFTAG_PLANARCONFIG, PLANARCONFIG_CONTIG);
    // The whole picture is one strip, and with contiguous planes a row is width x 3 interleaved
    // bytes, the size of the buffer below.
    TIFFSetField(tiff, TIFFTAG_ROWSPERSTRIP, height);
    std::vector<std::uint8_t> row(static_cast<std::size_t>(width) * 3, 0x80);
    for (int y = 0; y < height; ++y)
        TIFFWriteScanline(tiff, row.data(), y, 0);
    TIFFClose(tiff);
}

// Gives each test a current context, an initialised image library and the counting reader. The
// backend is a member, so it outlives TearDown and the context still exists while the library
// shuts down.
class Textures : public testing::Test {
  protected:
    void SetUp() override {
        backend = createHeadlessBackend(4, 4, GlFormat{});
        ASSERT_NE(backend, nullptr);
        ASSERT_TRUE(backend->makeCurrent());
        ASSERT_NE(pixmillInit(), 0);
        installFakeImages();
    }
    void TearDown() override {
        // Must come before the fakes are removed, while the counting reader is still in place. It
        // runs after every test here, so the failure paths are checked for leaked handles too.
        EXPECT_EQ(handlesOpen(), 0) << "every image opened is closed again";
        removeFakeImages();
        pixmillShutdown();
    }

    // A name no other test uses: the table lives for the whole run.
    std::string unique(const std::string& stem) {
        // For a parameterised test the name includes the parameter's suffix, so each instance gets
        // file names of its own as well.
        const testing::TestInfo* info = testing::UnitTest::GetInstance()->current_test_info();
        return std::string(info->name()) + "/" + stem;
    }

    // Reads the texture bound at the moment, so a test binds the one it means first.
    GLint textureParameter(GLenum name) {
        GLint value = 0;
        glGetTexParameteriv(GL_TEXTURE_2D, name, &value);
        return value;
    }
    GLint levelParameter(int level, GLenum name) {
        GLint value = 0;
        glGetTexLevelParameteriv(GL_TEXTURE_2D, level, name, &value);
        return value;
    }

    std::unique_ptr<GlBackend> backend;
};

TEST_F(Textures, TheSameNameIsReadOnce) {
    const std::string name = unique("wood.tif");
    addFakeImage(name, image(2, 2, 3));
    const int before = textureTable.count();
    const int first = loadTexture(name);
    const int second = loadTexture(name);
    EXPECT_GT(first, 0);
    EXPECT_EQ(second, first);
    EXPECT_EQ(opensOf(name), 1);
    ASSERT_EQ(textureTable.count(), before + 1);
    // A new texture is appended, so the last entry is the one just loaded.
    const TextureEntry& entry = textureTable.entries.back();
    EXPECT_EQ(entry.texture, static_cast<unsigned>(first));
    EXPECT_EQ(entry.fileName, name);
    EXPECT_EQ(entry.width, 2);
    EXPECT_EQ(entry.height, 2);
    EXPECT_EQ(entry.numSamples, 3);
}

// Both spellings reach one real file, yet each gets its own texture and is opened once. The names
// must be relative for this, hence the change of working directory, which is undone at the end.
TEST_F(Textures, NamesAreComparedAsWritten) {
    const std::filesystem::path directory =
        std::filesystem::temp_directory_path() / ("kestrel_textures_" + std::to_string(getpid()));
    std::filesystem::create_directories(directory);
    const std::filesystem::path previous = std::filesystem::current_path();
    std::filesystem::current_path(directory);
    writeTiff("wood.tif", 4, 2);

    const int plain = loadTexture("wood.tif");
    const int dotted = loadTexture("./wood.tif");
    EXPECT_GT(plain, 0);
    EXPECT_GT(dotted, 0);
    EXPECT_NE(plain, dotted);
    EXPECT_EQ(loadTexture("wood.tif"), plain);
    EXPECT_EQ(loadTexture("./wood.tif"), dotted);
    EXPECT_EQ(opensOf("wood.tif"), 1);
    EXPECT_EQ(opensOf("./wood.tif"), 1);

    std::filesystem::current_path(previous);
    std::filesystem::remove_all(directory);
}

// The two names agree in their first 222 characters: 21 of the test's name, the slash and the 200
// of the stem. A comparison or a copy cut short before the next letter would take them for the
// same file.
TEST_F(Textures, LongNamesAreKeptWhole) {
    const std::string stem(200, 'x');
    const std::string a = unique(stem + "a.tif");
    const std::string b = unique(stem + "b.tif");
    addFakeImage(a, image(1, 1, 3));
    addFakeImage(b, image(1, 1, 3));
    const int first = loadTexture(a);
    const int second = loadTexture(b);
    EXPECT_GT(first, 0);
    EXPECT_NE(second, first);
    EXPECT_EQ(textureTable.entries.back().fileName, b);
}

TEST_F(Textures, AMissingFileGivesZeroAndAddsNothing) {
    const int before = textureTable.count();
    EXPECT_EQ(loadTexture(unique("no such file.tif")), 0);
    EXPECT_EQ(textureTable.count(), before);
}

// The name serves as file stem and as test suffix, so it must be unique in the list and hold only
// letters, digits or underscores, as GoogleTest requires.
struct Unusable {
    const char* name;
    FakeImage image;
};

// GoogleTest finds this by argument-dependent lookup and prints the name rather than the raw bytes
// of the struct.
void PrintTo(const Unusable& u, std::ostream* out) {
    *out << u.name;
}

// Works on its own copy, after the pixels were made: a changed width, height or sample count no
// longer matches the pixel buffer. The lambdas passed in may capture nothing, since they become
// plain function pointers.
FakeImage changed(FakeImage f, void (*change)(FakeImage&)) {
    change(f);
    return f;
}

class UnusableImage : public Textures, public testing::WithParamInterface<Unusable> {};

TEST_P(UnusableImage, IsRefusedWithMinusOneAndTriedAgainLater) {
    const std::string name = unique(GetParam().name);
    addFakeImage(name, GetParam().image);
    const int before = textureTable.count();
    EXPECT_EQ(loadTexture(name), -1);
    EXPECT_EQ(loadTexture(name), -1);
    EXPECT_EQ(opensOf(name), 2); // a failure is not remembered
    EXPECT_EQ(textureTable.count(), before);
}

// Each entry spoils one property of an otherwise usable image. Huge claims 65536 x 65536, or 2^32
// pixels, more than a 32-bit count can hold, while only one pixel is stored; it has to be refused
// by its size before any pixels are read.
INSTANTIATE_TEST_SUITE_P(
    Images, UnusableImage,
    testing::Values(
        Unusable{"FloatSamples", changed(image(2, 2, 3), [](FakeImage& f) { f.sampleType = 1; })},
        Unusable{"NoSamples", changed(image(2, 2, 3), [](FakeImage& f) { f.numSamples = 0; })},
        Unusable{"FiveSamples", image(2, 2, 5)},
        Unusable{"NoWidth", changed(image(2, 2, 3), [](FakeImage& f) { f.width = 0; })},
        Unusable{"NegativeHeight", changed(image(2, 2, 3), [](FakeImage& f) { f.height = -3; })},
        Unusable{"Huge",
                 changed(image(1, 1, 4), [](FakeImage& f) { f.width = f.height = 1 << 16; })},
        Unusable{"BeginFails", changed(image(2, 2, 3), [](FakeImage& f) { f.beginFails = true; })},
        Unusable{"ReadFails", changed(image(2, 2, 3), [](FakeImage& f) { f.readFails = true; })},
        Unusable{"NoSampleType",
                 changed(image(2, 2, 3), [](FakeImage& f) { f.missingParameter = "sampleType"; })},
        Unusable{"NoHeight",
                 changed(image(2, 2, 3), [](FakeImage& f) { f.missingParameter = "height"; })}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(Textures, TheTableGrowsByTen) {
    // Eleven loads in a row pass from a full block of ten to the next wherever the count starts.
    // At 10 entries the expected capacity is (10 + 9) / 10 * 10 = 10, at 11 it is 20.
    for (int i = 0; i < 11; ++i) {
        const std::string name = unique(std::to_string(i));
        addFakeImage(name, image(1, 1, 1));
        ASSERT_GT(loadTexture(name), 0);
        const int count = textureTable.count();
        EXPECT_EQ(textureTable.capacity(), (count + 9) / 10 * 10) << "after " << count;
    }
}

TEST_F(Textures, IsMipmappedWithTheTrilinearFilters) {
    const std::string name = unique("rgba");
    addFakeImage(name, image(4, 2, 4));
    const int texture = loadTexture(name);
    ASSERT_GT(texture, 0);
    glBindTexture(GL_TEXTURE_2D, static_cast<GLuint>(texture));
    EXPECT_EQ(textureParameter(GL_TEXTURE_MAG_FILTER), GL_LINEAR);
    // Takes the nearest texel within a level and blends between two levels.
    EXPECT_EQ(textureParameter(GL_TEXTURE_MIN_FILTER), GL_NEAREST_MIPMAP_LINEAR);
    EXPECT_EQ(textureParameter(GL_TEXTURE_WRAP_S), GL_REPEAT);
    EXPECT_EQ(textureParameter(GL_TEXTURE_WRAP_T), GL_REPEAT);
    EXPECT_EQ(levelParameter(2, GL_TEXTURE_WIDTH), 1); // 4x2, 2x1, 1x1
    // Three components whatever the image had: the alpha channel is gone.
    EXPECT_EQ(levelParameter(0, GL_TEXTURE_ALPHA_SIZE), 0);
    EXPECT_GT(levelParameter(0, GL_TEXTURE_RED_SIZE), 0);
    // The environment mode is state of the texture unit, not of the texture, so it is queried
    // separately.
    GLfloat mode = 0;
    glGetTexEnvfv(GL_TEXTURE_ENV, GL_TEXTURE_ENV_MODE, &mode);
    EXPECT_EQ(mode, static_cast<GLfloat>(GL_MODULATE));
    EXPECT_EQ(glGetError(), static_cast<GLenum>(GL_NO_ERROR));
}

TEST_F(Textures, TheFirstRowIsAtTZeroAndSamplesSpreadToColour) {
    const std::string name = unique("luminance");
    FakeImage grey = image(2, 2, 1);
    // Top row first, as the reader delivers it. glGetTexImage returns the row at t = 0 first, so
    // reading 10 and 20 back at the start shows that the rows were not flipped.
    grey.pixels = {10, 20, 30, 40};
    addFakeImage(name, grey);
    const int texture = loadTexture(name);
    ASSERT_GT(texture, 0);
    glBindTexture(GL_TEXTURE_2D, static_cast<GLuint>(texture));
    std::uint8_t texels[12] = {};
    // A row is 2 x 3 = 6 bytes. The default alignment of 4 would start the second row at byte 8
    // and write up to byte 14, past the end of the 12-byte array.
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    glGetTexImage(GL_TEXTURE_2D, 0, GL_RGB, GL_UNSIGNED_BYTE, texels);
    const std::uint8_t expected[12] = {10, 10, 10, 20, 20, 20, 30, 30, 30, 40, 40, 40};
    for (int i = 0; i < 12; ++i)
        EXPECT_EQ(texels[i], expected[i]) << "byte " << i;
}

TEST_F(Textures, WithoutAContextImagesAreCheckedButNothingIsLoaded) {
    const std::string name = unique("later");
    const std::string unusable = unique("unusable");
    addFakeImage(name, image(1, 1, 3));
    addFakeImage(unusable, image(1, 1, 5));
    // From here the results must still tell a good image, an unusable one and an absent one apart,
    // though nothing can be uploaded.
    backend->doneCurrent();
    const int before = textureTable.count();
    EXPECT_EQ(loadTexture(name), TextureNotUploaded);
    EXPECT_EQ(loadTexture(unusable), -1);
    EXPECT_EQ(loadTexture(unique("absent")), 0);
    EXPECT_EQ(textureTable.count(), before);
    ASSERT_TRUE(backend->makeCurrent());
    // The earlier result was not recorded under this name, so the image is now read and uploaded.
    EXPECT_GT(loadTexture(name), 0);
}

} // namespace

namespace {

TEST_F(Textures, AScenesTexturesTogetherStayWithinItsBudget) {
    const std::string a = unique("a"), b = unique("b"), c = unique("c");
    addFakeImage(a, image(10, 10, 3)); // 400 bytes as a texture
    addFakeImage(b, image(10, 10, 4)); // 400: what the GL keeps, not what the file has
    addFakeImage(c, image(8, 8, 1));   // 256
    {
        // The budget applies until the end of this block. a and b take 800 of the 1000 bytes, and
        // c would bring the total to 1056, so it is refused and not added to the table.
        const SceneTextureBudget budget(1000);
        EXPECT_GT(loadTexture(a), 0);
        EXPECT_GT(loadTexture(b), 0);
        const int before = textureTable.count();
        EXPECT_EQ(loadTexture(c), TextureOverBudget);
        EXPECT_EQ(textureTable.count(), before);
        EXPECT_GT(loadTexture(a), 0) << "a texture used twice is charged once";
    }
    // A later scene starts afresh, and pays for what an earlier one loaded.
    EXPECT_GT(loadTexture(c), 0) << "no budget, no charge";
    {
        // b is refused although it is already in the table, since 400 + 400 exceeds 700. c then
        // fits with 400 + 256 = 656, which shows that a refused texture is not charged.
        const SceneTextureBudget budget(700);
        EXPECT_GT(loadTexture(a), 0);
        EXPECT_EQ(loadTexture(b), TextureOverBudget);
        EXPECT_GT(loadTexture(c), 0);
    }
    EXPECT_EQ(textureFailureText(TextureOverBudget),
              " left out: the scene's textures would take more than 512 MB");
}

} // namespace
