// Scanning one long line (a comment, a quoted string, a run of blanks) of 1, 10 and 100 MB
// from a file, in the scene and the geometry language: the time must grow with the line's
// length, not with its square.
#include <benchmark/benchmark.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>
#include <unistd.h>

#include "geometry/geometry_scanner.h"
#include "scene/scene_scanner.h"

namespace {

enum class LineKind { Comment, String, Blanks };

// The count covers the filler alone; the mark, the quotes and the newline come on top. Blanks
// leaves the switch for the last return, so a value comes back whatever the kind.
std::string longLine(LineKind kind, std::size_t bytes) {
    switch (kind) {
    case LineKind::Comment:
        return "#" + std::string(bytes, 'c') + "\n";
    case LineKind::String:
        return "\"" + std::string(bytes, 's') + "\"\n";
    case LineKind::Blanks:
        break;
    }
    return std::string(bytes, ' ') + "\n";
}

// The callers name Scanner and Value and pass the matching token function, whose return of 0 ends
// the scan.
template <class Scanner, class Value>
void scanLongLine(benchmark::State& state, LineKind kind, int (*next)(Scanner&, Value&)) {
    // The shift by 20 makes the argument binary megabytes: 10 gives 10,485,760 bytes.
    const std::size_t bytes = static_cast<std::size_t>(state.range(0)) << 20;
    // The process id in the name keeps two runs at the same time from overwriting or removing each
    // other's file.
    const std::filesystem::path path =
        std::filesystem::temp_directory_path() /
        ("kestrel_bench_long_line." + std::to_string(getpid()) + ".txt");
    // The unnamed stream is destroyed at the end of this statement, which flushes and closes the
    // file before fopen reads it.
    std::ofstream(path, std::ios::binary) << longLine(kind, bytes);
    for (auto _ : state) {
        Diagnostics diagnostics(nullptr);
        std::FILE* file = std::fopen(path.c_str(), "r");
        {
            // The inner block ends the scanner's life before fclose takes away the file it was
            // given.
            Scanner scanner(SyntaxInput::file(file), path.string(), diagnostics);
            Value value{};
            int tokens = 0;
            while (next(scanner, value) != 0)
                ++tokens;
            benchmark::DoNotOptimize(tokens);
        }
        std::fclose(file);
        // Checked after the file is closed, and left with break rather than return, so that the
        // temporary file is still removed below.
        if (diagnostics.errorCount() != 0) {
            state.SkipWithError("the long line does not scan");
            break;
        }
    }
    std::filesystem::remove(path);
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * bytes));
}

void BM_SceneCommentLine(benchmark::State& state) {
    scanLongLine<SceneScanner, SceneValue>(state, LineKind::Comment, nextSceneToken);
}
void BM_SceneStringLine(benchmark::State& state) {
    scanLongLine<SceneScanner, SceneValue>(state, LineKind::String, nextSceneToken);
}
void BM_SceneBlankLine(benchmark::State& state) {
    scanLongLine<SceneScanner, SceneValue>(state, LineKind::Blanks, nextSceneToken);
}
void BM_GeometryCommentLine(benchmark::State& state) {
    scanLongLine<GeometryScanner, GeometryValue>(state, LineKind::Comment, nextGeometryToken);
}
void BM_GeometryStringLine(benchmark::State& state) {
    scanLongLine<GeometryScanner, GeometryValue>(state, LineKind::String, nextGeometryToken);
}

// Line lengths in MB.
#define LINE_LENGTHS ->Arg(1)->Arg(10)->Arg(100)->Unit(benchmark::kMillisecond)->Iterations(1)

BENCHMARK(BM_SceneCommentLine) LINE_LENGTHS;
BENCHMARK(BM_SceneStringLine) LINE_LENGTHS;
BENCHMARK(BM_SceneBlankLine) LINE_LENGTHS;
BENCHMARK(BM_GeometryCommentLine) LINE_LENGTHS;
BENCHMARK(BM_GeometryStringLine) LINE_LENGTHS;

} // namespace
