// Fuzz entry point of the geometry language: scans the input to its end, then parses it, and
// stops the run when the two disagree with what the loaders rely on.
#include <cstddef>
#include <cstdint>
#include <string_view>

#include "geometry/geometry_parser.h"
#include "geometry/geometry_scanner.h"

namespace {

// Reads every value it is given, so the sanitizers see each text and number.
class TouchingActions : public GeometryActions {
  public:
    std::size_t sum = 0;

    void vertexBlock(float n) override { touch(n); }
    void vertex(float x, float y, float z) override { touch(x + y + z); }
    void triangleBlock(float n) override { touch(n); }
    void triangle(float i, float j, float k, float m) override { touch(i + j + k + m); }
    void texturedTriangle(float i, float j, float k, float m,
                          const TriangleTextureCoordinates& c) override {
        touch(i + j + k + m + c.s0 + c.t2);
    }
    void materialBlock(float n) override { touch(n); }
    void texture(float m, std::string_view file) override {
        touch(m);
        for (char c : file)
            sum += static_cast<unsigned char>(c);
    }
    void color(float m, float r, float g, float b) override { touch(m + r + g + b); }
    void diffuse(float m, float r, float g, float b) override { touch(m + r + g + b); }
    void specular(float m, float r, float g, float b) override { touch(m + r + g + b); }

  private:
    void touch(float v) { sum += v == v ? 1 : 2; }
};

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    std::string_view text(reinterpret_cast<const char*>(data), size);

    Diagnostics scanned(nullptr);
    {
        GeometryScanner scanner(SyntaxInput::memory(text), "fuzz.geo", scanned);
        GeometryValue value{};
        std::size_t bytes = 0;
        while (int code = nextGeometryToken(scanner, value)) {
            if (code < GeometryDiffuse || code > GeometryNumber)
                __builtin_trap();
            if (code == GeometryString)
                bytes += scanner.text(value.string).size() + 2;
            if (bytes > size)
                __builtin_trap();
        }
    }
    if (scanned.errorCount() != 0)
        __builtin_trap(); // memory never fails to read

    TouchingActions actions;
    Diagnostics diagnostics(nullptr);
    ParseResult result = parseGeometry(SyntaxInput::memory(text), "fuzz.geo", actions, diagnostics);
    // A parse reports exactly one error when it fails and none when it succeeds.
    if ((result == ParseResult::Accepted) != (diagnostics.errorCount() == 0))
        __builtin_trap();
    if (diagnostics.errorCount() > 1 || result == ParseResult::InputFailed)
        __builtin_trap();
    for (const Diagnostic& d : diagnostics.entries())
        if (d.file != "fuzz.geo" || d.line < 1 || static_cast<std::size_t>(d.line) > size + 1)
            __builtin_trap();
    return 0;
}
