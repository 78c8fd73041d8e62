// Frame export writes one image file per frame. These benchmarks set the cost of writing a
// 640 x 480 RGBA frame through pixmill beside the cost of merely moving the same bytes (a
// memory copy, and a plain file write), so the encoding overhead reads off as a ratio of the
// frames/s counters. File benchmarks count wall-clock time, since the writes wait on the disk.

#include "bench/scratch_folder.h"
#include "images/pixmill.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <random>
#include <string>
#include <vector>

namespace fs = std::filesystem;

namespace {

constexpr int kWidth = 640;
constexpr int kHeight = 480;
constexpr size_t kFrameBytes = size_t{kWidth} * kHeight * 4;

enum Content { kRendered = 0, kNoise = 1 };

// Something like a simulator frame: black sky, a shaded floor, a few lit balls. Noise is the
// worst case for the compressor.
std::vector<unsigned char> makeFrame(int content) {
    std::vector<unsigned char> pixels(kFrameBytes);
    std::mt19937 random(7);
    for (int y = 0; y < kHeight; ++y)
        for (int x = 0; x < kWidth; ++x) {
            unsigned char* p = &pixels[(static_cast<size_t>(y) * kWidth + x) * 4];
            if (content == kNoise) {
                for (int c = 0; c < 4; ++c)
                    p[c] = static_cast<unsigned char>(random());
                continue;
            }
            int floor = y > 300 ? 40 + (y - 300) / 3 : 0;
            p[0] = p[1] = p[2] = static_cast<unsigned char>(floor);
            p[3] = 255;
            for (int k = 0; k < 5; ++k) {
                double dx = x - (100.0 + 110 * k), dy = y - (200.0 + 20 * k), r = 45;
                if (dx * dx + dy * dy >= r * r)
                    continue;
                double light = 0.3 + 0.7 * std::max(0.0, (-dx - dy) / (1.5 * r) + 0.5);
                p[0] = static_cast<unsigned char>(std::min(255.0, 30 + 200 * light * (k & 1)));
                p[1] = static_cast<unsigned char>(std::min(255.0, 180 * light));
                p[2] = static_cast<unsigned char>(std::min(255.0, 20 + 220 * light * (k >> 1 & 1)));
            }
        }
    return pixels;
}

void reportFrames(benchmark::State& state) {
    state.counters["frames/s"] =
        benchmark::Counter(static_cast<double>(state.iterations()), benchmark::Counter::kIsRate);
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * kFrameBytes));
}

// The whole per-frame sequence of frame export, file name numbering included.
void BM_PixmillWriteFrame(benchmark::State& state) {
    std::vector<unsigned char> frame = makeFrame(static_cast<int>(state.range(0)));
    Scratch scratch;
    if (scratch.path.empty()) {
        state.SkipWithError("cannot make a scratch folder");
        return;
    }
    pixmillInit();
    std::string output = scratch.path.string();
    pixmillSetParameter(0, "output", output.c_str());
    int width = kWidth, height = kHeight, sampleType = 0, samples = 4;
    int number = 0;
    for (auto _ : state) {
        std::string name = "animation" + std::to_string(number++ % 100);
        int handle = pixmillNew(name.c_str(), 0, 1);
        pixmillSetParameter(handle, "width", &width);
        pixmillSetParameter(handle, "height", &height);
        pixmillSetParameter(handle, "sampleType", &sampleType);
        pixmillSetParameter(handle, "numSamples", &samples);
        if (pixmillBegin(handle, 0) == 1) {
            pixmillWrite(handle, 0, 0, kWidth, kHeight, frame.data());
            pixmillEnd(handle);
        }
        pixmillClose(handle);
    }
    pixmillShutdown();
    reportFrames(state);
}
BENCHMARK(BM_PixmillWriteFrame)
    ->Arg(kRendered)
    ->Arg(kNoise)
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();

// The same bytes written unencoded to a file of their own.
void BM_RawFrameFile(benchmark::State& state) {
    std::vector<unsigned char> frame = makeFrame(static_cast<int>(state.range(0)));
    Scratch scratch;
    if (scratch.path.empty()) {
        state.SkipWithError("cannot make a scratch folder");
        return;
    }
    int number = 0;
    for (auto _ : state) {
        fs::path file = scratch.path / ("animation" + std::to_string(number++ % 100) + ".raw");
        std::FILE* out = std::fopen(file.c_str(), "wb");
        if (!out) {
            state.SkipWithError("cannot write the scratch file");
            break;
        }
        std::fwrite(frame.data(), 1, frame.size(), out);
        std::fclose(out);
    }
    reportFrames(state);
}
BENCHMARK(BM_RawFrameFile)
    ->Arg(kRendered)
    ->Arg(kNoise)
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();

// The same bytes copied in memory, as the export's row-order copy does once per frame.
void BM_FrameCopy(benchmark::State& state) {
    std::vector<unsigned char> frame = makeFrame(kRendered);
    std::vector<unsigned char> copy(kFrameBytes);
    for (auto _ : state) {
        std::memcpy(copy.data(), frame.data(), kFrameBytes);
        benchmark::DoNotOptimize(copy.data());
        benchmark::ClobberMemory();
    }
    reportFrames(state);
}
BENCHMARK(BM_FrameCopy)->Unit(benchmark::kMillisecond);

} // namespace
