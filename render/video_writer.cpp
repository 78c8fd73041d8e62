/*
 * Turns RGBA pictures into a video file by passing them to an encoder module loaded at run time,
 * while the output file itself stays on this side. Opening loads the module, creates the temporary
 * file and hands the encoder a sink whose two callbacks write and seek in that file. Each picture
 * then goes to the encoder, whose output comes back through those callbacks. Finishing has to
 * drain the encoder before the file is committed to its final name. The output check takes the
 * same route to an encoder, but with an empty sink and no file.
 */
#include "render/video_writer.h"

#include <dlfcn.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <filesystem>
#include <mutex>

#include "files/program_folder.h"
#include "images/pixmill_atomic_file.h"
#include "render/video_module.h"

#ifndef KESTREL_VIDEO_MODULE_BUILT
#define KESTREL_VIDEO_MODULE_BUILT ""
#endif

namespace {

// The encoder module, loaded once: installed beside the program, else where the build made it.
const VideoModule* videoModule(std::string* error) {
    // The outcome of the first attempt is kept for the whole process: a failed load is not
    // retried, and later calls report the same stored text.
    static std::once_flag once;
    static const VideoModule* module = nullptr;
    static std::string failure;
    std::call_once(once, [] {
        const std::string path = installedOrBuilt(std::string("../lib/kestrel/") + VideoModuleFile,
                                                  KESTREL_VIDEO_MODULE_BUILT);
        // RTLD_NOW resolves the module's functions here, so a missing one fails the load instead
        // of a later encode. The handle is not closed, which keeps the returned table valid.
        void* handle = dlopen(path.c_str(), RTLD_NOW | RTLD_LOCAL);
        if (handle == nullptr) {
            const char* reason = dlerror();
            failure = "video export is not available: cannot load " + path + ": " +
                      (reason ? reason : "no reason given");
            return;
        }
        auto entry = reinterpret_cast<const VideoModule* (*)()>(dlsym(handle, VideoModuleSymbol));
        module = entry ? entry() : nullptr;
        if (module == nullptr || module->version != VideoModuleVersion) {
            module = nullptr;
            failure = "video export is not available: " + path + " is not this program's";
        }
    });
    if (module == nullptr) {
        *error = failure;
    }
    return module;
}

std::string checkFolder(const std::string& path) {
    std::filesystem::path folder = std::filesystem::path(path).parent_path();
    // A bare name such as "clip.mp4" has no parent path, and means the current folder.
    if (folder.empty()) {
        folder = ".";
    }
    std::error_code error;
    if (!std::filesystem::is_directory(folder, error)) {
        return path + ": the folder " + folder.string() + " does not exist";
    }
    // Creating a file in a folder takes search permission as well as write permission.
    if (::access(folder.c_str(), W_OK | X_OK) != 0) {
        return path + ": the folder " + folder.string() + " cannot be written";
    }
    return {};
}

int writeToFile(void* opaque, const std::uint8_t* data, int size) {
    std::FILE* stream = static_cast<AtomicFile*>(opaque)->stream();
    // Cleared so that an old errno is not reported; if a short write sets none, EIO keeps the
    // result negative.
    errno = 0;
    if (std::fwrite(data, 1, static_cast<std::size_t>(size), stream) !=
        static_cast<std::size_t>(size)) {
        return -(errno != 0 ? errno : EIO);
    }
    return size;
}

std::int64_t seekInFile(void* opaque, std::int64_t offset, int whence) {
    std::FILE* stream = static_cast<AtomicFile*>(opaque)->stream();
    // A size query must not move the stream: the position is saved, the end measured, and the
    // position restored.
    if (whence == VideoSinkSize) {
        const off_t here = ftello(stream);
        if (here < 0 || fseeko(stream, 0, SEEK_END) != 0) {
            return -errno;
        }
        const off_t size = ftello(stream);
        return fseeko(stream, here, SEEK_SET) == 0 ? size : -errno;
    }
    if (fseeko(stream, static_cast<off_t>(offset), whence) != 0) {
        return -errno;
    }
    return ftello(stream);
}

} // namespace

struct VideoWriter::State {
    const VideoModule* module = nullptr;
    void* encoder = nullptr;
    AtomicFile file; // removed unless committed
    std::string path;
    std::string codec;
    std::size_t pictureBytes = 0;
    bool finished = false;

    // This body runs before the members are destroyed, so the encoder is closed while the file its
    // sink points to still exists.
    ~State() {
        if (encoder != nullptr) {
            module->close(encoder);
        }
    }
};

VideoWriter::VideoWriter(std::unique_ptr<State> state) : state_(std::move(state)) {}

VideoWriter::~VideoWriter() = default;

std::unique_ptr<VideoWriter> VideoWriter::open(const std::string& path, const VideoFormat& format,
                                               std::string* error) {
    auto state = std::make_unique<State>();
    state->path = path;
    // The cast comes first so that the product is computed in size_t: 1920 x 1080 gives 8,294,400
    // bytes.
    state->pictureBytes = static_cast<std::size_t>(format.width) * format.height * 4;
    state->module = videoModule(error);
    if (state->module == nullptr) {
        return nullptr;
    }
    std::string reason;
    if (!state->file.open(path, reason)) {
        *error = path + ": " + reason;
        return nullptr;
    }
    // The sink keeps the address of the file inside the heap-allocated state; moving the
    // unique_ptr later leaves that address unchanged.
    const VideoSink sink{&state->file, writeToFile, seekInFile};
    state->encoder = state->module->open(path, format, sink, error);
    if (state->encoder == nullptr) {
        return nullptr;
    }
    state->codec = state->module->codecName(state->encoder);
    return std::unique_ptr<VideoWriter>(new VideoWriter(std::move(state)));
}

bool VideoWriter::write(const std::vector<std::uint8_t>& rgba, std::string* error) {
    // The module gets a bare pointer without a length, so the size has to be checked here.
    if (rgba.size() != state_->pictureBytes) {
        *error = state_->path + ": a picture of the wrong size was handed to the video";
        return false;
    }
    return state_->module->write(state_->encoder, rgba.data(), error);
}

bool VideoWriter::finish(std::string* error) {
    State& s = *state_;
    // After a success, calling again does nothing and returns true.
    if (s.finished) {
        return true;
    }
    if (!s.module->finish(s.encoder, error)) {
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
    return state_->codec;
}

std::string checkVideoOutput(const std::string& path, const VideoFormat& format) {
    if (std::string message = checkFolder(path); !message.empty()) {
        return message;
    }
    std::string error;
    const VideoModule* module = videoModule(&error);
    if (module == nullptr) {
        return error;
    }
    void* encoder = module->open(path, format, VideoSink{}, &error);
    if (encoder == nullptr) {
        return error;
    }
    module->close(encoder);
    return {};
}
