/*
 * Checks where pixmill puts the frames it writes and that a frame appears under its final name
 * only once it is complete. A frame goes through pixmillNew, its parameters, begin, one or more
 * writes, end and close; leaving out end or failing earlier must discard it. The tests read
 * finished files back and list the scratch folder, so a stray temporary file fails them as well.
 * The output folder is a library setting on handle 0 and stays in force between frames, which is
 * why the table loops set it for each case.
 */
#include "tests/images/image_fixtures.h"

#include <functional>

namespace fs = std::filesystem;

namespace {

// An empty folder name means the current directory.
void setOutput(const std::string& folder) {
    pixmillSetParameter(0, "output", folder.c_str());
}

struct PlacementCase {
    const char* label;
    std::string output; // {scratch} stands for the scratch folder
    std::string name;
    std::string expected; // relative to the scratch folder
};

TEST_F(PixmillTest, FramesGoIntoTheOutputFolder) {
    fs::create_directories("out/sub");
    // An absolute path is needed for the last two cases, which test an absolute folder and an
    // absolute frame name.
    std::string here = scratch.path().string();
    const PlacementCase cases[] = {
        {"no output folder: current directory", "", "anim0", "anim0.png"},
        {"relative output folder", "out", "anim1", "out/anim1.png"},
        {"output folder with a trailing separator", "out/", "anim2", "out/anim2.png"},
        {"backslashes in the output folder", "out\\sub", "anim3", "out/sub/anim3.png"},
        {"absolute output folder", here + "/out", "anim4", "out/anim4.png"},
        {"absolute name ignores the output folder", "out", here + "/anim5", "anim5.png"},
    };
    Bytes pixels = patternPixels(6, 4, 4);
    for (const PlacementCase& c : cases) {
        SCOPED_TRACE(c.label);
        setOutput(c.output);
        ASSERT_TRUE(writeThroughPixmill(c.name, 6, 4, 4, pixels));
        // Reading uses the path relative to the scratch folder, which is the current directory,
        // whatever output folder is set.
        EXPECT_EQ(readThroughPixmill(c.expected).pixels, pixels);
    }
    // Nothing but the frames themselves: no temporary files stay behind.
    EXPECT_EQ(scratch.list(), (std::vector<std::string>{"anim0.png", "anim5.png", "out"}));
    // The listing covers one level: the subfolder shows up as "sub" and its content is checked on
    // its own.
    EXPECT_EQ(scratch.list("out"),
              (std::vector<std::string>{"anim1.png", "anim2.png", "anim4.png", "sub"}));
    EXPECT_EQ(scratch.list("out/sub"), (std::vector<std::string>{"anim3.png"}));
}

// Each case runs one write that must fail and must leave no file at all behind.
struct FailedWriteCase {
    const char* label;
    std::string output;
    std::function<void(int handle)> run; // after pixmillNew succeeded
};

void setSize(int handle, int width, int height, int samples, int sampleType) {
    // The library gets pointers to this function's own parameters, which are gone once it returns.
    // The tests rely on the values being taken during the call, before begin uses them.
    pixmillSetParameter(handle, "width", &width);
    pixmillSetParameter(handle, "height", &height);
    pixmillSetParameter(handle, "sampleType", &sampleType);
    pixmillSetParameter(handle, "numSamples", &samples);
}

// Begin must refuse, and the frame is closed without pixels.
std::function<void(int)> refusedBegin(int width, int height, int samples, int sampleType) {
    // The numbers are captured by value because the returned function runs long after refusedBegin
    // has ended. References would dangle.
    return [=](int handle) {
        setSize(handle, width, height, samples, sampleType);
        EXPECT_EQ(pixmillBegin(handle, 0), 0);
    };
}

TEST_F(PixmillTest, FailedWritesLeaveNothingBehind) {
    // This file serves twice: as the regular file that a case uses like a folder, and as the only
    // entry that may remain after each case.
    writeBytes("plain.txt", {'x'});
    Bytes pixels = patternPixels(4, 4, 4);
    const FailedWriteCase cases[] = {
        {"output folder does not exist", "missing", refusedBegin(4, 4, 4, 0)},
        {"output folder lies under a regular file", "plain.txt/sub", refusedBegin(4, 4, 4, 0)},
        {"no width", "", refusedBegin(0, 4, 4, 0)},
        {"negative height", "", refusedBegin(4, -1, 4, 0)},
        {"no samples", "", refusedBegin(4, 4, 0, 0)},
        {"five samples", "", refusedBegin(4, 4, 5, 0)},
        {"float samples", "", refusedBegin(4, 4, 4, 1)},
        {"end without pixels", "",
         [](int handle) {
             setSize(handle, 4, 4, 4, 0);
             ASSERT_EQ(pixmillBegin(handle, 0), 1);
             EXPECT_EQ(pixmillEnd(handle), 0);
         }},
        {"closed before its end", "",
         [&](int handle) {
             setSize(handle, 4, 4, 4, 0);
             ASSERT_EQ(pixmillBegin(handle, 0), 1);
             // All pixels have arrived here, yet end is not called, so the close in the loop below
             // must throw the frame away.
             EXPECT_NE(pixmillWrite(handle, 0, 0, 4, 4, pixels.data()), 0);
         }},
        {"pixels outside the image", "",
         [&](int handle) {
             setSize(handle, 4, 4, 4, 0);
             ASSERT_EQ(pixmillBegin(handle, 0), 1);
             // Columns 1 to 4 do not fit a width of 4. The rejected write stores nothing, so end
             // must then fail for lack of pixels.
             EXPECT_EQ(pixmillWrite(handle, 1, 0, 4, 4, pixels.data()), 0);
             EXPECT_EQ(pixmillEnd(handle), 0);
         }},
    };
    for (const FailedWriteCase& c : cases) {
        SCOPED_TRACE(c.label);
        setOutput(c.output);
        testing::internal::CaptureStderr();
        // pixmillNew succeeds even when the output folder is missing, as that shows only at begin.
        int handle = pixmillNew("frame", 0, 1);
        ASSERT_NE(handle, 0);
        c.run(handle);
        // A failed ASSERT inside a case leaves just its lambda, so the handle is still closed here
        // and does not leak into the next case.
        pixmillClose(handle);
        std::string messages = testing::internal::GetCapturedStderr();
        EXPECT_NE(messages.find("frame.png"), std::string::npos) << messages;
        EXPECT_EQ(scratch.list(), std::vector<std::string>{"plain.txt"});
    }
}

// Until a new frame is complete, the file of the same name keeps its old content.
TEST_F(PixmillTest, ReplacingAFrameIsAllOrNothing) {
    Bytes before = patternPixels(5, 5, 3);
    // The reversed bytes have the same length, so both versions fit the same 5 x 5 RGB frame and
    // differ only in content.
    Bytes after(before.rbegin(), before.rend());
    ASSERT_TRUE(writeThroughPixmill("frame", 5, 5, 3, before));

    int handle = pixmillNew("frame", 0, 1);
    setSize(handle, 5, 5, 3, 0);
    ASSERT_EQ(pixmillBegin(handle, 0), 1);
    ASSERT_NE(pixmillWrite(handle, 0, 0, 5, 5, after.data()), 0);
    // The new pixels are complete at this point but end has not run, so a reader must still see
    // the old file.
    EXPECT_EQ(readThroughPixmill("frame.png").pixels, before);
    EXPECT_NE(pixmillEnd(handle), 0);
    pixmillClose(handle);
    EXPECT_EQ(readThroughPixmill("frame.png").pixels, after);

    // A replacement abandoned half way leaves the old frame alone.
    handle = pixmillNew("frame", 0, 1);
    setSize(handle, 5, 5, 3, 0);
    ASSERT_EQ(pixmillBegin(handle, 0), 1);
    testing::internal::CaptureStderr();
    // Closing after begin, with neither pixels nor end, gives up the replacement; the captured
    // stderr keeps its message out of the test output.
    pixmillClose(handle);
    testing::internal::GetCapturedStderr();
    EXPECT_EQ(readThroughPixmill("frame.png").pixels, after);
    EXPECT_EQ(scratch.list(), std::vector<std::string>{"frame.png"});
}

// Pixels may arrive in pieces; the file holds them where they were put.
TEST_F(PixmillTest, WritesRegionsInPlace) {
    Bytes full = patternPixels(4, 6, 1);
    int handle = pixmillNew("pieces", 0, 1);
    setSize(handle, 4, 6, 1, 0);
    ASSERT_EQ(pixmillBegin(handle, 0), 1);
    EXPECT_NE(pixmillWrite(handle, 0, 0, 4, 2, full.data()), 0);
    // The first piece fills rows 0 and 1, which is 4 * 2 = 8 bytes of grey. The second starts at
    // row 2 and so takes its data from offset 8, covering the remaining 16 bytes. Together they
    // fill the image without overlap, so end must accept it.
    EXPECT_NE(pixmillWrite(handle, 0, 2, 4, 4, full.data() + 8), 0);
    EXPECT_NE(pixmillEnd(handle), 0);
    pixmillClose(handle);
    EXPECT_EQ(readThroughPixmill("pieces.png").pixels, full);
}

} // namespace
