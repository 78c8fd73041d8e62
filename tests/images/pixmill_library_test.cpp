/*
 * Exercises pixmill's calls as a caller sees them: init and shutdown, handle numbers, parameters,
 * partial reads and the search for input files. Most tests write a tiny PNG through the library,
 * open it again and compare return values, where 0 means failure. Images go through open or new,
 * begin, read or write, end and close, and several tests leave out or repeat a step to check the
 * refusal. Settings made on handle 0, such as the input path, belong to the library and last until
 * changed or until a restart.
 */
#include "tests/images/image_fixtures.h"

#include <cstdlib>

namespace fs = std::filesystem;

namespace {

// A 3 x 2 RGB image written as PNG by pixmill itself.
void makeImage(const std::string& name, int samples = 3) {
    // The library adds ".png" to the name, so "tex" is opened later as "tex.png". A failed ASSERT
    // leaves only this helper, and the calling test goes on.
    ASSERT_TRUE(writeThroughPixmill(name, 3, 2, samples, patternPixels(3, 2, samples)));
}

// This is a plain TEST with its own scratch folder because it must control init and shutdown
// itself. The image is written first, so the failing open after shutdown cannot be blamed on a
// missing file. A second shutdown must fail too.
TEST(PixmillLifecycle, CallsBeforeInitFail) {
    ScratchFolder scratch;
    ASSERT_NE(pixmillInit(), 0);
    makeImage("tex");
    ASSERT_NE(pixmillShutdown(), 0);

    testing::internal::CaptureStderr();
    EXPECT_EQ(pixmillOpen("tex.png", 0), 0);
    EXPECT_EQ(pixmillNew("frame", 0, 1), 0);
    EXPECT_EQ(pixmillShutdown(), 0);
    testing::internal::GetCapturedStderr();
}

TEST_F(PixmillTest, HandlesAreSmallPositiveAndReused) {
    makeImage("tex");
    int first = pixmillOpen("tex.png", 0);
    int second = pixmillOpen("tex.png", 0);
    int third = pixmillNew("frame", 0, 1);
    EXPECT_EQ(first, 1);
    EXPECT_EQ(second, 2);
    EXPECT_EQ(third, 3);
    // Closing the middle handle leaves a gap at 2, and the next open must fill it rather than
    // return 4.
    pixmillClose(second);
    EXPECT_EQ(pixmillOpen("tex.png", 0), 2);

    testing::internal::CaptureStderr();
    // Handles 1 to 3 are in use here, so 4 is the first one past them; 0 and -1 check the lower
    // bound.
    for (int unknown : {0, -1, 4, 1000}) {
        SCOPED_TRACE(unknown);
        int value = 0;
        unsigned char pixel[4];
        EXPECT_EQ(pixmillBegin(unknown, 0), 0);
        EXPECT_EQ(pixmillGetParameter(unknown, "width", &value), 0);
        EXPECT_EQ(pixmillRead(unknown, 0, 0, 1, 1, pixel), 0);
        EXPECT_EQ(pixmillWrite(unknown, 0, 0, 1, 1, pixel), 0);
        EXPECT_EQ(pixmillEnd(unknown), 0);
        EXPECT_EQ(pixmillClose(unknown), 0);
    }
    testing::internal::GetCapturedStderr();
}

TEST_F(PixmillTest, ImageParametersAreKnownOnlyAfterBegin) {
    makeImage("tex");
    int handle = pixmillOpen("tex.png", 0);
    // The -1 is a value no image can have, so the 3 seen after begin must come from the file.
    int width = -1;
    EXPECT_EQ(pixmillGetParameter(handle, "width", &width), 0);
    ASSERT_EQ(pixmillBegin(handle, 0), 1);
    EXPECT_NE(pixmillGetParameter(handle, "width", &width), 0);
    EXPECT_EQ(width, 3);
    // An unknown parameter name is refused even while the image is being read.
    EXPECT_EQ(pixmillGetParameter(handle, "depth", &width), 0);

    // A read image's parameters are the file's, not the caller's.
    int wider = 9;
    testing::internal::CaptureStderr();
    EXPECT_EQ(pixmillSetParameter(handle, "width", &wider), 0);
    testing::internal::GetCapturedStderr();
    EXPECT_NE(pixmillGetParameter(handle, "width", &width), 0);
    EXPECT_EQ(width, 3);
    pixmillClose(handle);
}

TEST_F(PixmillTest, ReadsRegionsAndRefusesWhatDoesNotFit) {
    makeImage("tex");
    Bytes all = patternPixels(3, 2, 3);
    int handle = pixmillOpen("tex.png", 0);
    ASSERT_EQ(pixmillBegin(handle, 0), 1);
    Bytes part(2 * 3);
    ASSERT_NE(pixmillRead(handle, 1, 1, 2, 1, part.data()), 0);
    // Pixel (1, 1) of a 3-pixel-wide RGB image starts at byte (1 * 3 + 1) * 3 = 12, and two pixels
    // from there reach the end at 18.
    EXPECT_EQ(part, Bytes(all.begin() + 12, all.end()));

    // With 36 bytes the buffer exceeds the largest request below, 4 * 2 * 3 = 24, so the refusals
    // concern the region: too wide, 2 + 2 past the right edge, or a negative x. The last call has
    // a valid region but no buffer.
    Bytes big(4 * 3 * 3);
    testing::internal::CaptureStderr();
    EXPECT_EQ(pixmillRead(handle, 0, 0, 4, 2, big.data()), 0);
    EXPECT_EQ(pixmillRead(handle, 2, 0, 2, 2, big.data()), 0);
    EXPECT_EQ(pixmillRead(handle, -1, 0, 1, 1, big.data()), 0);
    EXPECT_EQ(pixmillRead(handle, 0, 0, 3, 2, nullptr), 0);
    testing::internal::GetCapturedStderr();
    pixmillEnd(handle);
    // The same region would fit, but end has finished the reading although the handle is still
    // open.
    EXPECT_EQ(pixmillRead(handle, 0, 0, 3, 2, big.data()), 0);
    pixmillClose(handle);
}

TEST_F(PixmillTest, ShutdownClosesWhatIsStillOpen) {
    makeImage("tex");
    int reading = pixmillOpen("tex.png", 0);
    ASSERT_EQ(pixmillBegin(reading, 0), 1);
    int writing = pixmillNew("unfinished", 0, 1);
    // Only width and height are set; begin must succeed without a sample count or type.
    int size = 2;
    pixmillSetParameter(writing, "width", &size);
    pixmillSetParameter(writing, "height", &size);
    ASSERT_EQ(pixmillBegin(writing, 0), 1);

    pixmillShutdown();
    pixmillInit();
    testing::internal::CaptureStderr();
    // Handles from before the restart must be unknown to the new session. The folder then holds
    // just the finished image, which shows that shutdown discarded the unfinished frame.
    EXPECT_EQ(pixmillBegin(reading, 0), 0);
    EXPECT_EQ(pixmillEnd(writing), 0);
    testing::internal::GetCapturedStderr();
    EXPECT_EQ(scratch.list(), std::vector<std::string>{"tex.png"});
}

// The files differ in their number of samples, so the count read back tells which one the lookup
// chose.
struct LookupCase {
    const char* label;
    const char* input; // nullptr: not set
    const char* name;
    int numSamples; // which file was found (0: none)
};

// tex.png (1 sample) lies in the current directory, tex.png (3 samples) and only.png (4)
// in textures/.
TEST_F(PixmillTest, NamesAreLookedUpAsGivenThenAlongInput) {
    makeImage("tex", 1);
    fs::create_directory("textures");
    makeImage("textures/tex", 3);
    makeImage("textures/only", 4);
    // The variable holds an absolute path and is named between ampersands in the input setting,
    // while semicolons separate the directories.
    setenv("KT_TEXTURES", (scratch.path() / "textures").c_str(), 1);
    const LookupCase cases[] = {
        {"as given", nullptr, "tex.png", 1},
        {"as given wins over input", "textures", "tex.png", 1},
        {"along input", "textures", "only.png", 4},
        {"along a later input directory", "missing;textures", "only.png", 4},
        {"along input through a variable", "&KT_TEXTURES&", "only.png", 4},
        {"backslashes as given", nullptr, "textures\\tex.png", 3},
        {"not along input that is not set", nullptr, "only.png", 0},
        {"not along an empty input", "", "only.png", 0},
    };
    for (const LookupCase& c : cases) {
        SCOPED_TRACE(c.label);
        // Setting the input on each pass, with nullptr turned into an empty string, clears the
        // previous case's directories.
        pixmillSetParameter(0, "input", c.input ? c.input : "");
        testing::internal::CaptureStderr();
        PixmillRead read = readThroughPixmill(c.name);
        std::string messages = testing::internal::GetCapturedStderr();
        EXPECT_EQ(read.numSamples, c.numSamples);
        if (c.numSamples == 0) {
            EXPECT_NE(messages.find(c.name), std::string::npos) << messages;
        }
    }
    unsetenv("KT_TEXTURES");
}

// One scene's search path must not leak into the next scene's texture lookups.
TEST_F(PixmillTest, InitStartsWithoutInput) {
    fs::create_directory("textures");
    makeImage("textures/only");
    pixmillSetParameter(0, "input", "textures");
    // This first read proves that the input path works, so the failure after the restart can only
    // come from the setting being gone.
    EXPECT_EQ(readThroughPixmill("only.png").numSamples, 3);
    pixmillShutdown();
    pixmillInit();
    testing::internal::CaptureStderr();
    EXPECT_EQ(pixmillOpen("only.png", 0), 0);
    testing::internal::GetCapturedStderr();
}

} // namespace
