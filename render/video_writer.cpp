#include "render/video_writer.h"

extern "C" {
#include <libavcodec/avcodec.h>
#include <libavformat/avformat.h>
#include <libavutil/imgutils.h>
#include <libavutil/opt.h>
#include <libswscale/swscale.h>
}

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <filesystem>
#include <mutex>
#include <thread>
#include <unistd.h>

#include "images/pixmill_atomic_file.h"

namespace {

// FFmpeg's text for an error code.
std::string avReason(int code) {
    char text[AV_ERROR_MAX_STRING_SIZE] = {};
    av_strerror(code, text, sizeof text);
    return text;
}

// The encoder's own threads, beside the export's: a few keep up with the drawing, and the
// machine's other cores belong to the simulation and the drawing.
int encoderThreads() {
    const int cores = static_cast<int>(std::thread::hardware_concurrency());
    return std::clamp(cores / 2, 1, 8);
}

// Quality settings per encoder: near-lossless, at the speed of a live recording, so that a
// video is no slower to write than the PNG files and its frames stay close to them.
void tune(AVCodecContext* codec, const std::string& name, const VideoFormat& format) {
    if (name == "libx264") {
        av_opt_set(codec->priv_data, "preset", "ultrafast", 0);
        av_opt_set(codec->priv_data, "crf", "16", 0);
    } else if (name == "libvpx-vp9" || name == "libvpx") {
        av_opt_set(codec->priv_data, "deadline", "realtime", 0);
        av_opt_set(codec->priv_data, "cpu-used", "8", 0);
        av_opt_set(codec->priv_data, "crf", "10", 0);
        // VP8 keeps to a bit rate even with crf: about 4 bits a pixel is generous.
        codec->bit_rate = static_cast<std::int64_t>(4.0 * format.width * format.height *
                                                    std::max(format.framesPerSecond, 1.0));
    } else if (name == "libaom-av1") {
        av_opt_set(codec->priv_data, "usage", "realtime", 0);
        av_opt_set(codec->priv_data, "cpu-used", "8", 0);
        av_opt_set(codec->priv_data, "crf", "16", 0);
    } else {
        codec->flags |= AV_CODEC_FLAG_QSCALE;
        codec->global_quality = FF_QP2LAMBDA * 2;
    }
}

AVPixelFormat pixelFormatOf(const AVCodec* encoder) {
    if (encoder->pix_fmts == nullptr) {
        return AV_PIX_FMT_YUV420P;
    }
    for (const AVPixelFormat* f = encoder->pix_fmts; *f != AV_PIX_FMT_NONE; ++f) {
        if (*f == AV_PIX_FMT_YUV420P) {
            return *f;
        }
    }
    return encoder->pix_fmts[0];
}

std::string checkFolder(const std::string& path) {
    std::filesystem::path folder = std::filesystem::path(path).parent_path();
    if (folder.empty()) {
        folder = ".";
    }
    std::error_code error;
    if (!std::filesystem::is_directory(folder, error)) {
        return path + ": the folder " + folder.string() + " does not exist";
    }
    if (::access(folder.c_str(), W_OK | X_OK) != 0) {
        return path + ": the folder " + folder.string() + " cannot be written";
    }
    return {};
}

} // namespace

struct VideoWriter::State {
    VideoFormat format;
    int width = 0; // of the video
    int height = 0;
    std::string path;
    std::string codecName;
    const AVOutputFormat* container = nullptr;
    AVFormatContext* muxer = nullptr;
    AVCodecContext* codec = nullptr;
    AVStream* stream = nullptr;
    AVFrame* frame = nullptr;
    AVPacket* packet = nullptr;
    SwsContext* scaler = nullptr;
    AVIOContext* io = nullptr;
    AtomicFile file;
    std::int64_t next = 0; // pts of the next frame, in frames
    bool headerWritten = false;
    bool finished = false;
    int ioError = 0; // errno of the first failed write

    ~State() {
        sws_freeContext(scaler);
        av_packet_free(&packet);
        av_frame_free(&frame);
        avcodec_free_context(&codec);
        if (muxer != nullptr) {
            muxer->pb = nullptr;
            avformat_free_context(muxer);
        }
        if (io != nullptr) {
            av_freep(&io->buffer);
            avio_context_free(&io);
        }
    }

    // The container and a configured, opened encoder; no file yet.
    std::string openEncoder();
    std::string openFile();
    std::string drain(bool flushing);
    std::string writeError(int code) const {
        return path + ": cannot write the video: " +
               (ioError != 0 ? systemReason(ioError) : avReason(code));
    }
};

std::string VideoWriter::State::openEncoder() {
    // The encoders' own chatter would bury the export's one line; their failures come back
    // as codes and are reported with the file's name.
    static std::once_flag quiet;
    std::call_once(quiet, [] { av_log_set_level(AV_LOG_QUIET); });
    if (format.width < 2 || format.height < 2) {
        return path + ": a video needs at least 2 x 2 pixels";
    }
    container = av_guess_format(nullptr, path.c_str(), nullptr);
    if (container == nullptr) {
        const std::string extension = std::filesystem::path(path).extension().string();
        return path + ": no video format is known for the extension '" + extension +
               "' (try .mp4, .mkv or .webm)";
    }
    const AVCodec* encoder = nullptr;
    for (const char* name : VideoCodecPreference) {
        const AVCodec* candidate = avcodec_find_encoder_by_name(name);
        if (candidate != nullptr &&
            avformat_query_codec(container, candidate->id, FF_COMPLIANCE_NORMAL) == 1) {
            encoder = candidate;
            break;
        }
    }
    if (encoder == nullptr) {
        return path + ": these FFmpeg libraries have no video encoder for " + container->long_name;
    }
    codecName = encoder->name;
    width = videoSide(format.width);
    height = videoSide(format.height);
    codec = avcodec_alloc_context3(encoder);
    frame = av_frame_alloc();
    packet = av_packet_alloc();
    if (codec == nullptr || frame == nullptr || packet == nullptr) {
        return path + ": out of memory for the video encoder";
    }
    const AVRational rate = av_d2q(format.framesPerSecond, 1001);
    if (rate.num <= 0 || rate.den <= 0) {
        return path + ": the frame rate " + std::to_string(format.framesPerSecond) +
               " cannot be a video's";
    }
    codec->width = width;
    codec->height = height;
    codec->pix_fmt = pixelFormatOf(encoder);
    codec->time_base = av_inv_q(rate);
    codec->framerate = rate;
    codec->gop_size = 60;
    codec->thread_count = encoderThreads();
    // swscale's default matrix for this size is BT.601's; say so, so that players agree.
    codec->colorspace = AVCOL_SPC_SMPTE170M;
    codec->color_range = AVCOL_RANGE_MPEG;
    if (container->flags & AVFMT_GLOBALHEADER) {
        codec->flags |= AV_CODEC_FLAG_GLOBAL_HEADER;
    }
    tune(codec, codecName, format);
    if (const int code = avcodec_open2(codec, encoder, nullptr); code < 0) {
        return path + ": the " + codecName + " encoder refuses " + std::to_string(width) + "x" +
               std::to_string(height) + " at " + std::to_string(rate.num) + "/" +
               std::to_string(rate.den) + " frames/s: " + avReason(code);
    }
    frame->format = codec->pix_fmt;
    frame->width = width;
    frame->height = height;
    if (av_frame_get_buffer(frame, 0) < 0) {
        return path + ": out of memory for the video's pictures";
    }
    scaler = sws_getContext(width, height, AV_PIX_FMT_RGBA, width, height, codec->pix_fmt,
                            SWS_FAST_BILINEAR, nullptr, nullptr, nullptr);
    if (scaler == nullptr) {
        return path + ": cannot convert the pictures for the " + codecName + " encoder";
    }
    return {};
}

namespace {

int writeToFile(void* opaque, std::uint8_t* data, int size) {
    auto* state = static_cast<VideoWriter::State*>(opaque);
    if (std::fwrite(data, 1, static_cast<std::size_t>(size), state->file.stream()) !=
        static_cast<std::size_t>(size)) {
        if (state->ioError == 0) {
            state->ioError = errno != 0 ? errno : EIO;
        }
        return AVERROR(EIO);
    }
    return size;
}

std::int64_t seekInFile(void* opaque, std::int64_t offset, int whence) {
    auto* state = static_cast<VideoWriter::State*>(opaque);
    std::FILE* stream = state->file.stream();
    if (whence == AVSEEK_SIZE) {
        const off_t here = ftello(stream);
        if (here < 0 || fseeko(stream, 0, SEEK_END) != 0) {
            return -1;
        }
        const off_t size = ftello(stream);
        fseeko(stream, here, SEEK_SET);
        return size;
    }
    if (fseeko(stream, static_cast<off_t>(offset), whence & ~AVSEEK_FORCE) != 0) {
        return AVERROR(errno);
    }
    return ftello(stream);
}

} // namespace

std::string VideoWriter::State::openFile() {
    std::string reason;
    if (!file.open(path, reason)) {
        return path + ": " + reason;
    }
    constexpr int BufferBytes = 1 << 16;
    auto* buffer = static_cast<std::uint8_t*>(av_malloc(BufferBytes));
    io = buffer ? avio_alloc_context(buffer, BufferBytes, 1, this, nullptr, writeToFile, seekInFile)
                : nullptr;
    if (io == nullptr) {
        av_free(buffer);
        return path + ": out of memory for the video file";
    }
    if (avformat_alloc_output_context2(&muxer, container, nullptr, path.c_str()) < 0) {
        return path + ": out of memory for the video file";
    }
    muxer->pb = io;
    stream = avformat_new_stream(muxer, nullptr);
    if (stream == nullptr || avcodec_parameters_from_context(stream->codecpar, codec) < 0) {
        return path + ": out of memory for the video file";
    }
    stream->time_base = codec->time_base;
    stream->avg_frame_rate = codec->framerate;
    if (const int code = avformat_write_header(muxer, nullptr); code < 0) {
        return writeError(code);
    }
    headerWritten = true;
    return {};
}

// Hands every packet the encoder has ready to the container.
std::string VideoWriter::State::drain(bool flushing) {
    for (;;) {
        const int code = avcodec_receive_packet(codec, packet);
        if (code == AVERROR(EAGAIN) || (flushing && code == AVERROR_EOF)) {
            return {};
        }
        if (code < 0) {
            return path + ": the " + codecName + " encoder failed: " + avReason(code);
        }
        av_packet_rescale_ts(packet, codec->time_base, stream->time_base);
        packet->stream_index = stream->index;
        if (const int wrote = av_interleaved_write_frame(muxer, packet); wrote < 0) {
            return writeError(wrote);
        }
    }
}

VideoWriter::VideoWriter(std::unique_ptr<State> state) : state_(std::move(state)) {}

VideoWriter::~VideoWriter() = default; // the AtomicFile removes an unfinished file

std::unique_ptr<VideoWriter> VideoWriter::open(const std::string& path, const VideoFormat& format,
                                               std::string* error) {
    auto state = std::make_unique<State>();
    state->format = format;
    state->path = path;
    std::string message = state->openEncoder();
    if (message.empty()) {
        message = state->openFile();
    }
    if (!message.empty()) {
        *error = message;
        return nullptr;
    }
    return std::unique_ptr<VideoWriter>(new VideoWriter(std::move(state)));
}

bool VideoWriter::write(const std::vector<std::uint8_t>& rgba, std::string* error) {
    State& s = *state_;
    const std::size_t expected = static_cast<std::size_t>(s.format.width) * s.format.height * 4;
    if (rgba.size() != expected) {
        *error = s.path + ": a picture of the wrong size was handed to the video";
        return false;
    }
    if (av_frame_make_writable(s.frame) < 0) {
        *error = s.path + ": out of memory for the video's pictures";
        return false;
    }
    // The picture's own row length, so that an odd width's last column is left out.
    const std::uint8_t* source[1] = {rgba.data()};
    const int sourceStride[1] = {s.format.width * 4};
    sws_scale(s.scaler, source, sourceStride, 0, s.height, s.frame->data, s.frame->linesize);
    s.frame->pts = s.next++;
    if (const int code = avcodec_send_frame(s.codec, s.frame); code < 0) {
        *error = s.path + ": the " + s.codecName + " encoder failed: " + avReason(code);
        return false;
    }
    *error = s.drain(false);
    return error->empty();
}

bool VideoWriter::finish(std::string* error) {
    State& s = *state_;
    if (s.finished) {
        return true;
    }
    if (const int code = avcodec_send_frame(s.codec, nullptr); code < 0) {
        *error = s.path + ": the " + s.codecName + " encoder failed: " + avReason(code);
        return false;
    }
    if (*error = s.drain(true); !error->empty()) {
        return false;
    }
    if (const int code = av_write_trailer(s.muxer); code < 0) {
        *error = s.writeError(code);
        return false;
    }
    avio_flush(s.io);
    if (s.io->error < 0 || s.ioError != 0) {
        *error = s.writeError(s.io->error);
        return false;
    }
    std::string reason;
    if (!s.file.commit(reason)) {
        *error = s.path + ": " + reason;
        return false;
    }
    s.finished = true;
    return true;
}

const std::string& VideoWriter::codecName() const {
    return state_->codecName;
}

std::string checkVideoOutput(const std::string& path, const VideoFormat& format) {
    VideoWriter::State state;
    state.format = format;
    state.path = path;
    if (std::string message = checkFolder(path); !message.empty()) {
        return message;
    }
    return state.openEncoder();
}
