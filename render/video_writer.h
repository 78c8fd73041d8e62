#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

// One video file of an export's frames, encoded through FFmpeg's libraries: the container
// follows the file's extension (.mp4, .mkv, .webm and whatever else libavformat knows), the
// codec is H.264 where the container takes it and the encoder exists, else the first other
// encoder of VideoCodecPreference that does. The file is written under a temporary name and
// appears under its own only when finish() succeeds.
//
// Pictures are RGBA, top row first, of the export size. 4:2:0 video needs even sides: an odd
// width or height loses its last column or row (videoSize says how large the video is).
struct VideoFormat {
    int width = 0;  // pixels, of the pictures handed in
    int height = 0; // pixels
    double framesPerSecond = 30.0;
};

class VideoWriter {
  public:
    // Opens the encoder and the temporary file; null with `error` set when the extension,
    // the size or the folder cannot be used.
    static std::unique_ptr<VideoWriter> open(const std::string& path, const VideoFormat& format,
                                             std::string* error);
    ~VideoWriter(); // without a successful finish(), removes the temporary file
    VideoWriter(const VideoWriter&) = delete;
    VideoWriter& operator=(const VideoWriter&) = delete;

    // Encodes the next frame; false with `error` set when it could not be encoded or written.
    bool write(const std::vector<std::uint8_t>& rgba, std::string* error);
    // Drains the encoder, closes the file and gives it its name.
    bool finish(std::string* error);

    // The codec chosen, e.g. "libx264".
    const std::string& codecName() const;

    struct State;

  private:
    explicit VideoWriter(std::unique_ptr<State> state);
    std::unique_ptr<State> state_;
};

// Empty when `path` can take a video of the format: an extension libavformat knows, a
// container and encoder that take the size, a folder that exists and can be written.
// Opens the encoder to be sure, but writes nothing.
std::string checkVideoOutput(const std::string& path, const VideoFormat& format);

// The size the video of a `width` x `height` export has: both sides rounded down to even.
inline int videoSide(int side) {
    return side & ~1;
}

// Encoders tried in order for a container; the first that it takes and that exists wins.
inline constexpr const char* VideoCodecPreference[] = {
    "libx264", "h264", "libopenh264", "libvpx-vp9", "libvpx", "libaom-av1", "mpeg4",
};
