// Fuzz entry point of the geometry language: scans the input to its end, then parses it, and
// stops the run when the two disagree with what the loaders rely on.
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "geometry/geometry_parser.h"
#include "geometry/geometry_scanner.h"
#include "tests/fuzz/syntax_checks.h"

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

    const std::string fileName = "fuzz.geo";
    checkScan<GeometryScanner>(
        text, fileName, nextGeometryToken,
        {.first = GeometryDiffuse, .last = GeometryNumberOutOfRange, .string = GeometryString});

    TouchingActions actions;
    Diagnostics diagnostics(nullptr);
    ParseResult result = parseGeometry(SyntaxInput::memory(text), fileName, actions, diagnostics);
    checkParse(text, fileName, result, diagnostics);
    return 0;
}
