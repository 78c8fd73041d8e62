/*
 * Encodes RGBA pictures into a video through FFmpeg and offers this as a table of plain functions
 * behind one exported C symbol. Opening sets up the codec first and then, if the sink can write,
 * the container, whose bytes leave through the sink's callbacks. Each picture is converted to the
 * codec's pixel format, numbered and sent, and the packets ready by then go to the container.
 * Finishing flushes the encoder before it writes the trailer; closing only frees, so a complete
 * file needs finishing first. Inside, errors travel as text, and an empty string means success.
 */
#include "render/video_module.h"

extern "C" {
#include <libavcodec/avcodec.h>
#include <libavformat/avformat.h>
#include <libavutil/opt.h>
#include <libswscale/swscale.h>
}

#include <algorithm>
#include <filesystem>
#include <mutex>
#include <new>
#include <thread>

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
    // 8 cores give 4 threads and 16 give 5; an unknown core count is reported as 0 and still gives
    // 1.
    return std::clamp(cores / 2, 1, 5);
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
        // Other encoders get a constant quantiser of 2, which FFmpeg expects in its lambda units,
        // hence the factor.
        codec->flags |= AV_CODEC_FLAG_QSCALE;
        codec->global_quality = FF_QP2LAMBDA * 2;
    }
}

// Takes YUV420P wherever it stands in the encoder's list, otherwise the list's first entry. A null
// list means the encoder states no formats, and YUV420P is tried.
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

// One video being encoded.
struct Encoder {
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
    AVFrame* source = nullptr; // the RGBA picture handed in, not owned
    AVPacket* packet = nullptr;
    SwsContext* scaler = nullptr;
    AVIOContext* io = nullptr;
    VideoSink sink;
    std::int64_t next = 0; // pts of the next frame, in frames
    bool finished = false;

    // Also cleans up after an opening that failed halfway: the FFmpeg calls used without a check
    // accept null.
    ~Encoder() {
        sws_freeContext(scaler);
        av_packet_free(&packet);
        av_frame_free(&frame);
        // Frees the frame but not the pixels, which it merely points at without a counted buffer.
        av_frame_free(&source);
        avcodec_free_context(&codec);
        if (muxer != nullptr) {
            // The I/O context belongs to this struct, so the muxer lets go of it before it is
            // freed.
            muxer->pb = nullptr;
            avformat_free_context(muxer);
        }
        if (io != nullptr) {
            // FFmpeg may have replaced the buffer allocated in openFile(), so the current one is
            // freed through the context, which does not free it itself.
            av_freep(&io->buffer);
            avio_context_free(&io);
        }
    }

    // The container and a configured, opened encoder; no file yet.
    std::string openEncoder();
    std::string openFile();
    std::string drain(bool flushing);
    std::string writeError(int code) const {
        return path + ": cannot write the video: " + avReason(code);
    }
};

} // namespace

std::string Encoder::openEncoder() {
    // The encoders' own chatter would bury the export's one line; their failures come back
    // as codes and are reported with the file's name.
    static std::once_flag quiet;
    // The log level is global to the FFmpeg libraries in the process, so setting it once covers
    // later encoders too.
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
    // Takes the first name in order of preference that these libraries contain and the container
    // accepts. The query returns a negative value when it cannot tell, which counts as a no.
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
    source = av_frame_alloc();
    if (codec == nullptr || frame == nullptr || packet == nullptr || source == nullptr) {
        return path + ": out of memory for the video encoder";
    }
    // Numerator and denominator stay within 1001 where possible: 30 becomes 30/1 and 12.5 becomes
    // 25/2. Zero and negative rates fail the numerator check, an infinite one the denominator
    // check.
    const AVRational rate = av_d2q(format.framesPerSecond, 1001);
    if (rate.num <= 0 || rate.den <= 0) {
        return path + ": the frame rate " + std::to_string(format.framesPerSecond) +
               " cannot be a video's";
    }
    codec->width = width;
    codec->height = height;
    codec->pix_fmt = pixelFormatOf(encoder);
    // One tick is one frame, 1/30 s at 30 frames/s, so that a frame's pts is simply its number.
    codec->time_base = av_inv_q(rate);
    codec->framerate = rate;
    codec->gop_size = 60;
    codec->thread_count = encoderThreads();
    // swscale's default matrix for this size is BT.601's; say so, so that players agree.
    codec->colorspace = AVCOL_SPC_SMPTE170M;
    codec->color_range = AVCOL_RANGE_MPEG;
    // Such containers keep the codec's headers in the file header instead of in the packets. The
    // encoder must know this before it is opened.
    if (container->flags & AVFMT_GLOBALHEADER) {
        codec->flags |= AV_CODEC_FLAG_GLOBAL_HEADER;
    }
    tune(codec, codecName, format);
    if (const int code = avcodec_open2(codec, encoder, nullptr); code < 0) {
        return path + ": the " + codecName + " encoder refuses " + std::to_string(width) + "x" +
               std::to_string(height) + " at " + std::to_string(rate.num) + "/" +
               std::to_string(rate.den) + " frames/s: " + avReason(code);
    }
    // The buffer allocation below reads format and size from the frame. The source frame gets no
    // buffer, because writeFrame() points it at the caller's pixels.
    frame->format = codec->pix_fmt;
    frame->width = width;
    frame->height = height;
    source->format = AV_PIX_FMT_RGBA;
    source->width = width;
    source->height = height;
    if (av_frame_get_buffer(frame, 0) < 0) {
        return path + ": out of memory for the video's pictures";
    }
    // The colour conversion costs about as much as drawing a frame: it runs in slices on
    // threads of its own, or a video would be slower to write than the PNG files.
    scaler = sws_alloc_context();
    if (scaler != nullptr) {
        // Both sides have the same size, so only the pixel format changes. The options, threads
        // included, have to be set before the context is initialised.
        av_opt_set_int(scaler, "srcw", width, 0);
        av_opt_set_int(scaler, "srch", height, 0);
        av_opt_set_int(scaler, "src_format", AV_PIX_FMT_RGBA, 0);
        av_opt_set_int(scaler, "dstw", width, 0);
        av_opt_set_int(scaler, "dsth", height, 0);
        av_opt_set_int(scaler, "dst_format", codec->pix_fmt, 0);
        av_opt_set_int(scaler, "sws_flags", SWS_FAST_BILINEAR, 0);
        av_opt_set_int(scaler, "threads", encoderThreads(), 0);
        if (sws_init_context(scaler, nullptr, nullptr) < 0) {
            sws_freeContext(scaler);
            // Cleared so that the check below reports the failure and the destructor does not free
            // the context twice.
            scaler = nullptr;
        }
    }
    if (scaler == nullptr) {
        return path + ": cannot convert the pictures for the " + codecName + " encoder";
    }
    return {};
}

namespace {

// The sink's result goes back to FFmpeg unchanged, so it must follow FFmpeg's convention: the
// number of bytes written, or a negative error code.
int writeToSink(void* opaque, std::uint8_t* data, int size) {
    const VideoSink& sink = static_cast<Encoder*>(opaque)->sink;
    return sink.write(sink.opaque, data, size);
}

std::int64_t seekInSink(void* opaque, std::int64_t offset, int whence) {
    const VideoSink& sink = static_cast<Encoder*>(opaque)->sink;
    // FFmpeg asks for the size through the seek callback, without wanting to move. The sink has
    // its own constant for that, and the force flag is stripped below, so it needs none of
    // FFmpeg's.
    if (whence == AVSEEK_SIZE) {
        return sink.seek(sink.opaque, 0, VideoSinkSize);
    }
    return sink.seek(sink.opaque, offset, whence & ~AVSEEK_FORCE);
}

} // namespace

// Needs an opened codec, since the stream copies its parameters. The I/O context keeps `this`, so
// the Encoder must stay at its address until it is destroyed.
std::string Encoder::openFile() {
    constexpr int BufferBytes = 1 << 16;
    auto* buffer = static_cast<std::uint8_t*>(av_malloc(BufferBytes));
    io = buffer ? avio_alloc_context(buffer, BufferBytes, 1, this, nullptr, writeToSink, seekInSink)
                : nullptr;
    if (io == nullptr) {
        // Without a context the buffer is still ours to free; once there is one, the destructor
        // frees it through the context.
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
    // Only a proposal: writing the header may replace the stream's time base, which is why drain()
    // rescales each packet.
    stream->time_base = codec->time_base;
    stream->avg_frame_rate = codec->framerate;
    if (const int code = avformat_write_header(muxer, nullptr); code < 0) {
        return writeError(code);
    }
    return {};
}

// Hands every packet the encoder has ready to the container.
std::string Encoder::drain(bool flushing) {
    for (;;) {
        const int code = avcodec_receive_packet(codec, packet);
        // EAGAIN means the encoder wants more frames first. The end of the stream is the normal
        // outcome only after a flush; otherwise it is reported as a failure.
        if (code == AVERROR(EAGAIN) || (flushing && code == AVERROR_EOF)) {
            return {};
        }
        if (code < 0) {
            return path + ": the " + codecName + " encoder failed: " + avReason(code);
        }
        // Frame 3 at a time base of 1/30 becomes 1536 if the muxer chose 1/15360.
        av_packet_rescale_ts(packet, codec->time_base, stream->time_base);
        packet->stream_index = stream->index;
        // This call takes over the packet's data and leaves the packet blank, so it can be reused
        // without unreferencing it.
        if (const int wrote = av_interleaved_write_frame(muxer, packet); wrote < 0) {
            return writeError(wrote);
        }
    }
}

namespace {

void* openEncoder(const std::string& path, const VideoFormat& format, const VideoSink& sink,
                  std::string* error) {
    auto* encoder = new (std::nothrow) Encoder;
    if (encoder == nullptr) {
        *error = path + ": out of memory for the video encoder";
        return nullptr;
    }
    encoder->format = format;
    encoder->path = path;
    encoder->sink = sink;
    std::string message = encoder->openEncoder();
    // A sink without a write function leaves the encoder opened but with no muxer or stream. Such
    // a handle must not be passed to writeFrame() or finishVideo().
    if (message.empty() && sink.write != nullptr) {
        message = encoder->openFile();
    }
    if (!message.empty()) {
        *error = message;
        delete encoder;
        return nullptr;
    }
    return encoder;
}

bool writeFrame(void* handle, const std::uint8_t* rgba, std::string* error) {
    Encoder& s = *static_cast<Encoder*>(handle);
    // The encoder may still hold the previous picture's buffer; in that case the frame gets a new
    // one instead of overwriting it.
    if (av_frame_make_writable(s.frame) < 0) {
        *error = s.path + ": out of memory for the video's pictures";
        return false;
    }
    // The picture's own row length, so that an odd width's last column is left out.
    s.source->data[0] = const_cast<std::uint8_t*>(rgba);
    s.source->linesize[0] = s.format.width * 4;
    if (const int code = sws_scale_frame(s.scaler, s.frame, s.source); code < 0) {
        *error = s.path + ": cannot convert the picture for the video: " + avReason(code);
        return false;
    }
    s.frame->pts = s.next++;
    // The encoder accepts the frame because the drain after the previous one emptied its output.
    if (const int code = avcodec_send_frame(s.codec, s.frame); code < 0) {
        *error = s.path + ": the " + s.codecName + " encoder failed: " + avReason(code);
        return false;
    }
    *error = s.drain(false);
    return error->empty();
}

bool finishVideo(void* handle, std::string* error) {
    Encoder& s = *static_cast<Encoder*>(handle);
    if (s.finished) {
        return true;
    }
    // A null frame starts the flush: the encoder gives out the pictures it was holding back and
    // takes no more.
    if (const int code = avcodec_send_frame(s.codec, nullptr); code < 0) {
        *error = s.path + ": the " + s.codecName + " encoder failed: " + avReason(code);
        return false;
    }
    if (*error = s.drain(true); !error->empty()) {
        return false;
    }
    // The trailer has to follow the last packet, as it completes the container's records of them.
    if (const int code = av_write_trailer(s.muxer); code < 0) {
        *error = s.writeError(code);
        return false;
    }
    // Bytes may still sit in the I/O buffer, and a failed write is kept in the context's error
    // field, so success is known only after this flush.
    avio_flush(s.io);
    if (s.io->error < 0) {
        *error = s.writeError(s.io->error);
        return false;
    }
    s.finished = true;
    return true;
}

void closeEncoder(void* handle) {
    delete static_cast<Encoder*>(handle);
}

const char* codecNameOf(void* handle) {
    // The text belongs to the Encoder, so the pointer is valid only until closeEncoder().
    return static_cast<Encoder*>(handle)->codecName.c_str();
}

// The entries are matched by position, so their order must follow the fields of VideoModule.
constexpr VideoModule Module = {VideoModuleVersion, openEncoder,  writeFrame,
                                finishVideo,        closeEncoder, codecNameOf};

} // namespace

// C linkage and default visibility keep the symbol findable by its plain name in a shared library.
// The table is static, and the caller must not free it.
extern "C" __attribute__((visibility("default"))) const VideoModule* kestrelVideoModule() {
    return &Module;
}
