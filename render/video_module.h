#pragma once

#include <cstdint>
#include <string>

#include "render/video_writer.h"

// The video encoder lives in a module of its own, loaded only when a video is written: FFmpeg's
// libraries bring in the X11 client libraries (through VA-API), which the headless tool must
// not need for anything else. The module encodes; the file stays with the program, so that
// its temporary name and the interrupt clean-up are the program's own.

// Where the module's container writes. Both return a negative errno on failure.
struct VideoSink {
    void* opaque = nullptr;
    int (*write)(void* opaque, const std::uint8_t* data, int size) = nullptr;
    // whence: SEEK_SET, SEEK_CUR or SEEK_END, or VideoSinkSize for the file's size.
    std::int64_t (*seek)(void* opaque, std::int64_t offset, int whence) = nullptr;
};
inline constexpr int VideoSinkSize = 0x10000;

struct VideoModule {
    int version;
    // An encoder for `path`'s container, writing to `sink`; with a sink without write, the
    // encoder is only opened to see that it takes the format. Null with `error` set.
    void* (*open)(const std::string& path, const VideoFormat& format, const VideoSink& sink,
                  std::string* error);
    bool (*write)(void* encoder, const std::uint8_t* rgba, std::string* error);
    bool (*finish)(void* encoder, std::string* error);
    void (*close)(void* encoder);
    const char* (*codecName)(void* encoder);
};
inline constexpr int VideoModuleVersion = 1;

// The module's one symbol.
extern "C" const VideoModule* kestrelVideoModule();
inline constexpr const char* VideoModuleSymbol = "kestrelVideoModule";
inline constexpr const char* VideoModuleFile = "libkestrel_video.so";
