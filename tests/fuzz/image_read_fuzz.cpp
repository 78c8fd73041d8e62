// Fuzz entry point of the image readers: the input, written to a file, is read through pixmill
// as texture loading reads it. A file that opens and begins must describe an image within the
// caps whose pixels can all be read; every other file must fail with a diagnostic only.
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <string>
#include <unistd.h>
#include <vector>

#include "images/pixmill.h"
#include "images/pixmill_image.h"

namespace {

const std::string& scratchFile() {
    static const std::string path = (std::filesystem::temp_directory_path() /
                                     ("kestrel_fuzz_image." + std::to_string(getpid())))
                                        .string();
    return path;
}

void readOnce(const std::string& path) {
    int image = pixmillOpen(path.c_str(), 0);
    if (image == 0)
        return;
    if (pixmillBegin(image, 0) == 1) {
        int width = 0, height = 0, samples = 0, type = -1;
        if (!pixmillGetParameter(image, "width", &width) ||
            !pixmillGetParameter(image, "height", &height) ||
            !pixmillGetParameter(image, "numSamples", &samples) ||
            !pixmillGetParameter(image, "sampleType", &type))
            __builtin_trap();
        const long long sampleBytes = type == 1 ? 4 : 1;
        if (width < 1 || height < 1 || samples < 1 || samples > 4 || (type != 0 && type != 1) ||
            1LL * width * height > kMaxImagePixels ||
            1LL * width * height * samples * sampleBytes > kMaxImageBytes)
            __builtin_trap();
        // In bands of about a megabyte: a second copy of an image at the caps would double
        // what the run holds, and a call per row of a picture one pixel wide would take long.
        const std::size_t rowBytes = static_cast<std::size_t>(width) * samples * sampleBytes;
        const int bandRows =
            static_cast<int>(std::clamp<std::size_t>((1u << 20) / rowBytes, 1, height));
        std::vector<unsigned char> band(rowBytes * bandRows);
        for (int y = 0; y < height; y += bandRows)
            if (!pixmillRead(image, 0, y, width, std::min(bandRows, height - y), band.data()))
                __builtin_trap();
        pixmillEnd(image);
    }
    pixmillClose(image);
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string& path = scratchFile();
    std::FILE* file = std::fopen(path.c_str(), "wb");
    if (!file)
        return 0;
    std::fwrite(data, 1, size, file);
    std::fclose(file);

    pixmillInit();
    readOnce(path);
    pixmillShutdown();
    std::remove(path.c_str());
    return 0;
}
