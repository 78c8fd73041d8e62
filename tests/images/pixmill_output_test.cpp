// Output files under failure: the reason a write failed, interrupted writers, devices as
// targets, and several threads writing frames at once.

#include "tests/images/image_fixtures.h"

#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <csignal>

#include <cstdio>
#include <thread>

#include "images/pixmill_atomic_file.h"
#include "images/pixmill_interrupt_cleanup.h"
#include "images/pixmill_png_writer.h"

namespace fs = std::filesystem;

namespace {

// The helper returns a value, so it cannot use ASSERT_TRUE: a refused shape is recorded as a
// failure, but the caller still gets the image.
PixelImage rgbaImage(int width, int height) {
    PixelImage image;
    std::string reason;
    EXPECT_TRUE(shapeImage(image, width, height, 4, kSampleUnsigned8, reason)) << reason;
    image.pixels = patternPixels(width, height, 4);
    return image;
}

TEST_F(PixmillTest, WriteFailuresGiveTheSystemsReason) {
    // A full disk, whether the encoder's own writes fail (a big image) or only the last flush.
    for (const int side : {4, 512}) {
        SCOPED_TRACE(side);
        AtomicFile file;
        std::string reason;
        ASSERT_TRUE(file.open("/dev/full", reason)) << reason;
        // /dev/full opens normally and fails its writes with ENOSPC. A 4 x 4 picture may fit in
        // the stream's buffer, so the error can wait for commit to flush; 512 x 512 x 4 is 1 MiB
        // of samples. Both paths must leave the same reason.
        const bool encoded = writePng(file.stream(), rgbaImage(side, side), reason);
        if (encoded) {
            EXPECT_FALSE(file.commit(reason));
        } else {
            file.abandon();
        }
        EXPECT_EQ(reason, "write failed: No space left on device");
    }

    AtomicFile missing;
    std::string reason;
    EXPECT_FALSE(missing.open((scratch.path() / "no" / "frame.png").string(), reason));
    EXPECT_EQ(reason, "cannot create the file: no such folder");
}

TEST_F(PixmillTest, TheLastErrorIsTheFailingFramesUntilTheNextOne) {
    // No folder called "missing" is made in the fresh scratch folder, so creating
    // missing/frame.png has to fail.
    pixmillSetParameter(0, "output", "missing");
    testing::internal::CaptureStderr();
    EXPECT_FALSE(writeThroughPixmill("frame", 4, 4, 4, patternPixels(4, 4, 4)));
    const std::string printed = testing::internal::GetCapturedStderr();
    const std::string expected = "missing/frame.png: cannot create the file: no such folder";
    EXPECT_EQ(pixmillLastError(), expected);
    EXPECT_NE(printed.find(expected), std::string::npos) << printed;

    pixmillSetParameter(0, "output", "");
    EXPECT_TRUE(writeThroughPixmill("frame", 4, 4, 4, patternPixels(4, 4, 4)));
    EXPECT_STREQ(pixmillLastError(), "");
}

TEST_F(PixmillTest, AnInterruptRemovesUnfinishedFilesOnly) {
    ASSERT_TRUE(writeThroughPixmill("done", 2, 2, 4, patternPixels(2, 2, 4)));
    // Many files opened and finished before must not use up the registry.
    for (int i = 0; i < 200; ++i) {
        AtomicFile file;
        std::string reason;
        ASSERT_TRUE(file.open((scratch.path() / "many.txt").string(), reason)) << reason;
        ASSERT_TRUE(file.commit(reason)) << reason;
    }
    // All three aim at the same frame.png, yet each open makes its own temporary file, hence 2
    // finished + 3 unfinished = 5 below.
    AtomicFile unfinished[3];
    for (AtomicFile& file : unfinished) {
        std::string reason;
        ASSERT_TRUE(file.open((scratch.path() / "frame.png").string(), reason)) << reason;
    }
    EXPECT_EQ(scratch.list().size(), 2u + 3u);
    // Called directly instead of by a signal, so the test process lives on to look at the folder.
    // The three objects are destroyed only after that check, so their destructors cannot be what
    // removed the files.
    removeRegisteredTempFiles();
    EXPECT_EQ(scratch.list(), (std::vector<std::string>{"done.png", "many.txt"}));
}

// How a forked writer ended: its signal, or 1000 + its exit status.
int endOfChild(pid_t child) {
    int status = 0;
    EXPECT_EQ(waitpid(child, &status, 0), child);
    // Signal numbers lie far below 1000, so the two kinds of ending stay apart: SIGTERM gives 15,
    // a clean exit 1000, exit status 3 gives 1003.
    return WIFSIGNALED(status) ? WTERMSIG(status) : 1000 + WEXITSTATUS(status);
}

TEST_F(PixmillTest, EachInterruptRemovesTheFileUnlessTheProcessIgnoresIt) {
    const std::string out = (scratch.path() / "out.txt").string();
    for (const int signal : {SIGINT, SIGTERM, SIGHUP}) {
        for (const bool ignored : {false, true}) {
            SCOPED_TRACE(std::to_string(signal) + (ignored ? " ignored" : ""));
            const pid_t child = fork();
            if (child == 0) {
                if (ignored)
                    std::signal(signal, SIG_IGN); // as nohup and a shell's background job do
                // Must come after SIG_IGN is set, because it has to find the signal ignored and
                // leave it so. In the other order SIG_IGN would simply replace the handler.
                removeTempFilesOnInterrupt();
                AtomicFile file;
                std::string reason;
                if (!file.open(out, reason))
                    _exit(2);
                std::fputs("half\n", file.stream());
                std::raise(signal);
                // Reached only when the signal is ignored. _exit keeps the forked copy out of the
                // rest of the test and the exit handlers inherited from the parent; status 2 means
                // the open failed, 3 the commit.
                _exit(file.commit(reason) ? 0 : 3);
            }
            EXPECT_EQ(endOfChild(child), ignored ? 1000 : signal);
            EXPECT_EQ(scratch.list(), ignored ? std::vector<std::string>{"out.txt"}
                                              : std::vector<std::string>{});
            fs::remove(out);
        }
    }
}

TEST_F(PixmillTest, AnInterruptAmidThreadsCreatingFilesLeavesNone) {
    // Threads open and drop temporary files as fast as they can while the signal comes: any
    // file created after the handler looked would survive.
    for (int round = 0; round < 20; ++round) {
        const pid_t child = fork();
        if (child == 0) {
            removeTempFilesOnInterrupt();
            for (int t = 0; t < 4; ++t) {
                // t is copied because the detached threads outlive the loop variable.
                std::thread([this, t] {
                    const std::string name = (scratch.path() / ("f" + std::to_string(t))).string();
                    for (;;) {
                        AtomicFile file;
                        std::string reason;
                        file.open(name, reason);
                    }
                }).detach();
            }
            usleep(20000);
            // kill addresses the whole process, so any of the threads may take the signal, even in
            // the middle of open; raise would keep it to this one.
            kill(getpid(), SIGTERM);
            for (;;)
                pause();
        }
        ASSERT_EQ(endOfChild(child), SIGTERM);
        ASSERT_EQ(scratch.list(), std::vector<std::string>{}) << "round " << round;
    }
}

TEST_F(PixmillTest, ADeviceIsWrittenInPlaceNotReplaced) {
    AtomicFile file;
    std::string reason;
    ASSERT_TRUE(file.open("/dev/null", reason)) << reason;
    std::fputs("nothing\n", file.stream());
    // Renaming a temporary file over the target would leave a regular file at /dev/null, which the
    // stat below would show.
    EXPECT_TRUE(file.commit(reason)) << reason;
    struct stat device {};
    ASSERT_EQ(stat("/dev/null", &device), 0);
    EXPECT_TRUE(S_ISCHR(device.st_mode));
}

TEST_F(PixmillTest, ThreadsWriteFramesAtOnce) {
    constexpr int Threads = 4;
    constexpr int FramesEach = 25;
    std::vector<std::thread> writers;
    std::vector<int> failures(Threads, 0);
    for (int w = 0; w < Threads; ++w) {
        writers.emplace_back([w, &failures] {
            for (int i = 0; i < FramesEach; ++i) {
                const Bytes pixels = patternPixels(8 + w, 5 + i % 3, 4);
                const std::string name = "t" + std::to_string(w) + "_" + std::to_string(i);
                // Each thread changes only its own int, so no lock is needed; the counts are read
                // after the joins.
                failures[w] += writeThroughPixmill(name, 8 + w, 5 + i % 3, 4, pixels) ? 0 : 1;
            }
        });
    }
    for (std::thread& writer : writers) {
        writer.join();
    }
    for (int w = 0; w < Threads; ++w) {
        EXPECT_EQ(failures[w], 0) << "thread " << w;
        for (int i = 0; i < FramesEach; i += 6) {
            const std::string name = "t" + std::to_string(w) + "_" + std::to_string(i) + ".png";
            EXPECT_EQ(readThroughPixmill(name).pixels, patternPixels(8 + w, 5 + i % 3, 4)) << name;
        }
    }
    // 4 x 25 = 100 files: a temporary file left behind would raise the count.
    EXPECT_EQ(scratch.list().size(), static_cast<std::size_t>(Threads * FramesEach));
}

} // namespace
