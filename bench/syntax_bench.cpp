// Scanning and parsing geometry files, against only reading the same bytes from the same file.
#include <benchmark/benchmark.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>

#include "geometry/geometry_parser.h"

namespace {

// Receives what the parser reports and stores nothing, so the timing holds the scanning and
// parsing without the cost of building a geometry. The callbacks that come in large numbers pass
// one argument to DoNotOptimize, which keeps the converted number from being discarded.
class NoActions : public GeometryActions {
  public:
    void vertexBlock(float) override {}
    void vertex(float x, float, float) override { benchmark::DoNotOptimize(x); }
    void triangleBlock(float) override {}
    void triangle(float i, float, float, float) override { benchmark::DoNotOptimize(i); }
    void texturedTriangle(float i, float, float, float,
                          const TriangleTextureCoordinates&) override {
        benchmark::DoNotOptimize(i);
    }
    void materialBlock(float) override {}
    void texture(float, std::string_view) override {}
    void color(float m, float, float, float) override { benchmark::DoNotOptimize(m); }
    void diffuse(float, float, float, float) override {}
    void specular(float, float, float, float) override {}
};

// 9,990 triangles, as many as a first block may hold, then their vertices and one material.
std::string triangleFile() {
    std::string text = "9990 triangles\n";
    // The remainders keep each index below the 5,000 vertices that follow: triangle 1 is (1 8 15
    // 0), and triangle 5000 starts again at index 0.
    for (int t = 0; t < 9990; ++t)
        text += "  (" + std::to_string(t % 5000) + ' ' + std::to_string((t * 7 + 1) % 5000) + ' ' +
                std::to_string((t * 13 + 2) % 5000) + " 0)\n";
    text += "5000 vertices\n";
    // std::to_string writes six decimals, so vertex 1500 starts with 1.500000; the other two
    // numbers exercise a sign and an exponent.
    for (int v = 0; v < 5000; ++v)
        text += "  (" + std::to_string(v * 0.001) + " -1.5 2.25e-1)\n";
    return text + "1 materials\n  color 0 (0.8 0.2 0.2)\n";
}

// 9,000 small blocks: a triangle's vertices, the triangle and its material, over and over.
std::string blockFile() {
    std::string text;
    // Three blocks in each of 3,000 rounds make the 9,000.
    for (int i = 0; i < 3000; ++i)
        text += "3 vertices (0 0 0) (1 0 0) (0 1 0.5)\n1 triangles (0 1 2 0)\n"
                "1 materials color 0 (1 0 0) texture 0 (\"tile.png\")\n";
    return text;
}

// Writes `text` to a temporary file once, for the lifetime of the program.
class TextFile {
  public:
    TextFile(const char* name, const std::string& text)
        : path_(std::filesystem::temp_directory_path() / name), size_(text.size()) {
        // The stream is a temporary, so the text is flushed and the file closed before the
        // constructor returns and a benchmark opens it.
        std::ofstream(path_, std::ios::binary) << text;
    }
    ~TextFile() { std::filesystem::remove(path_); }
    const char* path() const { return path_.c_str(); }
    std::size_t size() const { return size_; }

  private:
    std::filesystem::path path_;
    std::size_t size_;
};

// The file is made on the first call and removed when the static object is destroyed at exit. A
// run filtered to the other file's benchmarks never writes this one. The call is evaluated as an
// argument, before the timing loop starts, so making the file is not measured.
const TextFile& triangles() {
    static const TextFile file("kestrel_bench_triangles.geo", triangleFile());
    return file;
}

const TextFile& blocks() {
    static const TextFile file("kestrel_bench_blocks.geo", blockFile());
    return file;
}

// Takes the bytes of one iteration. The counter multiplies them by the iterations and divides by
// the time, so MB is a rate in units of 1,000,000 bytes per second, not the size of the file.
void reportRate(benchmark::State& state, std::size_t bytes) {
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * bytes));
    state.counters["MB"] = benchmark::Counter(static_cast<double>(bytes) / 1e6,
                                              benchmark::Counter::kIsIterationInvariantRate);
}

// The baseline: the same open, read and close as in scanAndParse, with the bytes only counted. A
// read of 0 bytes ends the loop.
void readOnly(benchmark::State& state, const TextFile& file) {
    char buffer[8192];
    for (auto _ : state) {
        std::FILE* f = std::fopen(file.path(), "r");
        std::size_t total = 0, n;
        while ((n = std::fread(buffer, 1, sizeof buffer, f)) > 0)
            total += n;
        std::fclose(f);
        benchmark::DoNotOptimize(total);
    }
    reportRate(state, file.size());
}

void scanAndParse(benchmark::State& state, const TextFile& file) {
    NoActions actions;
    for (auto _ : state) {
        // New in each iteration, so nothing reported in one pass carries over to the next.
        Diagnostics diagnostics(nullptr);
        std::FILE* f = std::fopen(file.path(), "r");
        ParseResult result = parseGeometry(SyntaxInput::file(f), file.path(), actions, diagnostics);
        std::fclose(f);
        // Tested after fclose, so leaving the loop here leaves no file open. Without the test, a
        // file rejected early would show up as a very fast parse.
        if (result != ParseResult::Accepted) {
            state.SkipWithError("the benchmark file does not parse");
            break;
        }
    }
    reportRate(state, file.size());
}

void BM_ReadTriangleFile(benchmark::State& state) {
    readOnly(state, triangles());
}
void BM_ParseTriangleFile(benchmark::State& state) {
    scanAndParse(state, triangles());
}
void BM_ReadBlockFile(benchmark::State& state) {
    readOnly(state, blocks());
}
void BM_ParseBlockFile(benchmark::State& state) {
    scanAndParse(state, blocks());
}

// Each parse is registered next to the plain read of the same file; the difference between the two
// is the cost of scanning and parsing.
BENCHMARK(BM_ReadTriangleFile);
BENCHMARK(BM_ParseTriangleFile);
BENCHMARK(BM_ReadBlockFile);
BENCHMARK(BM_ParseBlockFile);

} // namespace
