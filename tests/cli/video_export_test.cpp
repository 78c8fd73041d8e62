/*
 * Exports videos through the command line, decodes them again with FFmpeg's libraries and compares
 * the pictures with PNG frames exported with the same options. The other tests cover exports that
 * end badly: refused before the first frame, stopped by a full disk, or interrupted by a signal.
 * Each test works in a temporary folder of its own, and several list that folder to learn how many
 * frames were written or what was left behind.
 */
#include <gtest/gtest.h>

extern "C" {
#include <libavcodec/avcodec.h>
#include <libavformat/avformat.h>
#include <libswscale/swscale.h>
}

#include <csignal>
#include <cstdlib>
#include <filesystem>
#include <set>
#include <unistd.h>

#include "tests/cli/cli_runner.h"
#include "tests/cli/scene_folder.h"

namespace {

// Lists only the names directly inside the folder. A set makes the comparison independent of the
// order in which the directory is read.
std::set<std::string> filesIn(const std::filesystem::path& folder) {
    std::set<std::string> names;
    for (const auto& entry : std::filesystem::directory_iterator(folder)) {
        names.insert(entry.path().filename().string());
    }
    return names;
}

// Every frame of a video file, decoded with libavformat and converted to RGBA.
struct DecodedVideo {
    // Becomes true only after the packets have been read and the decoder drained; the other fields
    // mean nothing before that.
    bool ok = false;
    std::string codec;
    int width = 0;
    int height = 0;
    double framesPerSecond = 0.0;
    // Rows follow each other without padding, so a frame holds width * height * 4 bytes.
    std::vector<std::vector<unsigned char>> frames; // RGBA, top row first
};

// Opens the file, picks its video stream, feeds that stream's packets to the decoder and collects
// the converted frames. A file that cannot be opened or has no usable video stream gives a result
// with ok still false.
DecodedVideo decodeVideo(const std::string& path) {
    DecodedVideo video;
    AVFormatContext* input = nullptr;
    if (avformat_open_input(&input, path.c_str(), nullptr, nullptr) < 0) {
        return video;
    }
    const AVCodec* decoder = nullptr;
    // The index is negative when the file has no streams, cannot be probed or holds no video. The
    // codec context then stays null, so the single check below catches these cases as well as a
    // failed allocation.
    const int index = input->nb_streams > 0 && avformat_find_stream_info(input, nullptr) >= 0
                          ? av_find_best_stream(input, AVMEDIA_TYPE_VIDEO, -1, -1, &decoder, 0)
                          : -1;
    AVCodecContext* codec = index >= 0 ? avcodec_alloc_context3(decoder) : nullptr;
    if (codec == nullptr ||
        avcodec_parameters_to_context(codec, input->streams[index]->codecpar) < 0 ||
        avcodec_open2(codec, decoder, nullptr) < 0) {
        // Freeing accepts a context that is still null, so one exit serves every failure after the
        // file was opened.
        avcodec_free_context(&codec);
        avformat_close_input(&input);
        return video;
    }
    video.codec = decoder->name;
    video.width = codec->width;
    video.height = codec->height;
    video.framesPerSecond = av_q2d(input->streams[index]->avg_frame_rate);
    AVPacket* packet = av_packet_alloc();
    AVFrame* frame = av_frame_alloc();
    SwsContext* scaler = nullptr;
    // A packet may yield no frame, one or several, so this takes frames until the decoder returns
    // a negative code, which also stands for "needs more input" and "end of stream".
    const auto receive = [&] {
        while (avcodec_receive_frame(codec, frame) >= 0) {
            // Returns the same context while size and format stay the same, and otherwise frees it
            // and makes a new one, so the result must replace the old pointer.
            scaler = sws_getCachedContext(scaler, frame->width, frame->height,
                                          static_cast<AVPixelFormat>(frame->format), frame->width,
                                          frame->height, AV_PIX_FMT_RGBA, SWS_BICUBIC, nullptr,
                                          nullptr, nullptr);
            // The cast comes first so that the whole product is computed as size_t; 160 x 120
            // gives 76800 bytes.
            std::vector<unsigned char> rgba(static_cast<std::size_t>(frame->width) * frame->height *
                                            4);
            std::uint8_t* to[1] = {rgba.data()};
            const int stride[1] = {frame->width * 4};
            sws_scale(scaler, frame->data, frame->linesize, 0, frame->height, to, stride);
            video.frames.push_back(std::move(rgba));
        }
    };
    while (av_read_frame(input, packet) >= 0) {
        if (packet->stream_index == index) {
            avcodec_send_packet(codec, packet);
            receive();
        }
        // Every packet read holds a reference that must be released, including those of other
        // streams that were skipped.
        av_packet_unref(packet);
    }
    // A null packet tells the decoder that the input has ended, and it hands out the frames it was
    // still holding back. Without this the last frames could be missing and the frame count would
    // not match.
    avcodec_send_packet(codec, nullptr);
    receive();
    video.ok = true;
    sws_freeContext(scaler);
    av_frame_free(&frame);
    av_packet_free(&packet);
    avcodec_free_context(&codec);
    avformat_close_input(&input);
    return video;
}

// Mean absolute difference per colour channel between a decoded frame and the PNG of the same
// frame, over the video's size (the PNG may be one column or row larger).
double meanDifference(const std::vector<unsigned char>& video, int width, int height,
                      const ReadImage& image) {
    double sum = 0.0;
    for (int y = 0; y < height; ++y) {
        for (int x = 0; x < width; ++x) {
            const unsigned char* png = image.at(x, y);
            // In a video 160 wide, pixel (3, 2) starts at byte (2 * 160 + 3) * 4 = 1292.
            const unsigned char* frame = &video[(static_cast<std::size_t>(y) * width + x) * 4];
            // Only red, green and blue are summed; alpha is left out, hence the 3.0 in the
            // divisor.
            for (int c = 0; c < 3; ++c) {
                sum += std::abs(int(png[c]) - int(frame[c]));
            }
        }
    }
    return sum / (3.0 * width * height);
}

TEST(VideoExport, DecodesToThePngFramesOfTheSameExport) {
    struct Case {
        const char* file;
        const char* width;
        const char* height;
        int videoWidth;
        int videoHeight;
    };
    // An odd size loses its last column and row: 4:2:0 video has even sides.
    const Case cases[] = {
        {"demo.mp4", "160", "120", 160, 120},
        {"demo.mkv", "161", "121", 160, 120},
        {"demo.webm", "96", "64", 96, 64},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.file);
        TemporaryFolder out;
        // Both exports share these options, so PNG number n and video frame n show the same
        // moment. A step of 0.04 s is also what makes the expected rate 1 / 0.04 = 25 frames per
        // second.
        const std::vector<std::string> common = {"export",   "data/scenes/demo.scn",
                                                 "--tstart", "0.5",
                                                 "--tend",   "1.5",
                                                 "--dtime",  "0.04",
                                                 "--width",  c.width,
                                                 "--height", c.height};
        std::vector<std::string> pngs = common;
        pngs.insert(pngs.end(), {"--prefix", "f", "--where", out.str()});
        ASSERT_EQ(runCli(pngs).status, 0);
        std::vector<std::string> videoArgs = common;
        const std::string path = (out.path() / c.file).string();
        videoArgs.insert(videoArgs.end(), {"--video", path});
        const CliRun run = runCli(videoArgs);
        ASSERT_EQ(run.status, 0) << run.err;
        EXPECT_EQ(linesOf(run.err).size(), 1u) << run.err;

        // The folder holds the PNGs and the one video, hence the minus one. Counting files avoids
        // working out how rounding treats the end of the time range.
        const std::size_t frameCount = filesIn(out.path()).size() - 1;
        const DecodedVideo video = decodeVideo(path);
        ASSERT_TRUE(video.ok);
        EXPECT_EQ(video.width, c.videoWidth);
        EXPECT_EQ(video.height, c.videoHeight);
        EXPECT_NEAR(video.framesPerSecond, 25.0, 1e-6);
        // Must hold before front() and back() are used below.
        ASSERT_EQ(video.frames.size(), frameCount);
        if (std::string(c.file).ends_with(".mp4")) {
            // This is the decoder's name, as stored by decodeVideo, not the encoder's.
            EXPECT_EQ(video.codec, "h264");
        }
        // PNG names count from 0 without leading zeros, so the last of n frames is number n - 1.
        const std::string firstAndLast[] = {"f0.png",
                                            "f" + std::to_string(frameCount - 1) + ".png"};
        for (const std::string& name : firstAndLast) {
            SCOPED_TRACE(name);
            const ReadImage image = readImage((out.path() / name).string());
            ASSERT_TRUE(image.ok);
            const auto& frame = name == "f0.png" ? video.frames.front() : video.frames.back();
            // A few levels is what 4:2:0 and a near-lossless quality leave; another frame
            // of the falling bodies, or a picture upside down, differs by far more.
            EXPECT_LT(meanDifference(frame, video.width, video.height, image), 3.0);
        }
        // A control for the limit of 3.0: frame 5 lies 5 * 0.04 = 0.2 s after frame 0 and must
        // differ from it by more than matching frames may.
        const ReadImage other = readImage((out.path() / "f5.png").string());
        ASSERT_TRUE(other.ok);
        EXPECT_GT(meanDifference(video.frames.front(), video.width, video.height, other), 3.0)
            << "the comparison cannot tell frames apart";
    }
}

TEST(VideoExport, RefusesBeforeTheFirstFrame) {
    TemporaryFolder out;
    const std::filesystem::path readOnly = out.path() / "locked";
    std::filesystem::create_directory(readOnly);
    // Read and execute without write lets names in the folder be looked up but no file be created.
    std::filesystem::permissions(readOnly, std::filesystem::perms::owner_read |
                                               std::filesystem::perms::owner_exec);
    const bool root = geteuid() == 0; // root writes into any folder
    struct Case {
        std::string video;
        std::string width;
        std::string expected;
    };
    std::vector<Case> cases = {
        {out.str() + "/no/such/out.mp4", "64",
         "the folder " + out.str() + "/no/such does not exist"},
        {out.str() + "/out.xyz", "64", "no video format is known for the extension '.xyz'"},
        {out.str() + "/noextension", "64", "no video format is known"},
        {out.str() + "/out.mp4", "1", "a video needs at least 2 x 2 pixels"},
        {"", "64", "--video: needs a file name"},
    };
    // For root the permissions would not stop the export, so this case would fail.
    if (!root) {
        cases.push_back({(readOnly / "out.mp4").string(), "64", "cannot be written"});
    }
    for (const Case& c : cases) {
        SCOPED_TRACE(c.video);
        const CliRun run = runCli({"export", "data/scenes/demo.scn", "--tend", "0.2", "--width",
                                   c.width, "--height", "64", "--video", c.video});
        EXPECT_EQ(run.status, 2);
        EXPECT_NE(run.err.find(c.expected), std::string::npos) << run.err;
        EXPECT_EQ(linesOf(run.err).size(), 1u) << run.err;
    }
    // Only the folder made above may remain, so no refused run left a video or a temporary file.
    EXPECT_EQ(filesIn(out.path()), std::set<std::string>{"locked"});
}

// A disk that fills up: every frame counts as failed, with the system's reason.
TEST(VideoExport, AFullDiskFailsTheExportWithItsReason) {
    TemporaryFolder out;
    const std::filesystem::path full = out.path() / "full.mp4";
    // Writes to /dev/full fail with ENOSPC, so the link imitates a full disk without filling one.
    std::filesystem::create_symlink("/dev/full", full);
    const CliRun run = runCli({"export", "data/scenes/stack.scn", "--tend", "0.2", "--width", "64",
                               "--height", "48", "--video", full.string()});
    // Status 1 marks a run that started and failed, unlike the 2 for refused arguments.
    EXPECT_EQ(run.status, 1);
    EXPECT_NE(run.err.find("0 frames written, 7 failed; the first error: "), std::string::npos)
        << run.err;
    EXPECT_NE(run.err.find("No space left on device"), std::string::npos) << run.err;
}

// The video is written under a temporary name: an interrupted export leaves neither it nor
// a truncated file under the final name.
TEST(VideoExport, InterruptedExportLeavesNoVideo) {
    TemporaryFolder out;
    const std::string path = (out.path() / "out.mp4").string();
    const CliRun run = runCliInterrupted(
        {"export", "data/scenes/demo.scn", "--width", "800", "--height", "600", "--tend", "60",
         "--video", path},
        {},
        [&] {
            // Tells when the export is well under way: a temporary file has grown past 20000
            // bytes.
            for (const std::string& name : filesIn(out.path())) {
                std::error_code error;
                // The file can vanish between listing and asking its size. The overload with an
                // error code does not throw then, but returns the largest possible value, which
                // would pass the size test; hence the check of the error after it.
                if (name.ends_with(".tmp") &&
                    std::filesystem::file_size(out.path() / name, error) > 20000 && !error) {
                    return true;
                }
            }
            return false;
        },
        SIGTERM);
    // The process must die of the signal itself and not exit normally, yet still have removed its
    // temporary file.
    EXPECT_EQ(run.signal, SIGTERM) << run.err;
    EXPECT_TRUE(filesIn(out.path()).empty());
}

} // namespace
