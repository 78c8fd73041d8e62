// Fuzz entry point of the scene language: scans the input to its end, then parses it, and
// stops the run when the two disagree with what the loaders rely on.
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "scene/scene_parser.h"
#include "scene/scene_scanner.h"
#include "tests/fuzz/syntax_checks.h"

namespace {

// Reads every value it is given, so the sanitizers see each text and number.
class TouchingActions : public SceneActions {
  public:
    // Takes in something from each callback, so the values read end up in a member instead of
    // being dropped. Being unsigned it wraps on a very long input, which is defined behaviour.
    std::size_t sum = 0;

    void openFrame() override { ++sum; }
    void closeFrame() override { ++sum; }
    void rotate(float x, float y, float z, float a) override { touch(x + y + z + a); }
    void scale(float x, float y, float z) override { touch(x + y + z); }
    void translate(float x, float y, float z) override { touch(x + y + z); }
    void body(std::string_view file) override { touch(file); }
    void attach(std::string_view file) override { touch(file); }
    // Reads one element of two of the arrays, the last one of `position` included; the rest of the
    // light goes unread.
    void light(const SceneLightValues& l) override { touch(l.ambient[0] + l.position[3]); }
    void maxTimeStep(float v) override { touch(v); }
    void penetrationThreshold(float v) override { touch(v); }
    void velocityDamper(float v) override { touch(v); }
    void inertialDamper(float v) override { touch(v); }
    void gravity(float x, float y, float z) override { touch(x + y + z); }
    void pairFriction(float i, float j, float v) override { touch(i + j + v); }
    void pairRestitution(float i, float j, float v) override { touch(i + j + v); }
    void inpath(std::string_view path) override { touch(path); }
    void refreshRate(float v) override { touch(v); }
    // The one callback that judges its value: the parser may hand over just 0 or 1, and anything
    // else stops the run.
    void fixed(int truth) override {
        if (truth != 0 && truth != 1)
            __builtin_trap();
        sum += truth;
    }
    void friction(float v) override { touch(v); }
    void restitution(float v) override { touch(v); }
    void mass(float v) override { touch(v); }

  private:
    // `v == v` is false for NaN alone, so NaN adds 2 and every other value, infinities included,
    // adds 1.
    void touch(float v) { sum += v == v ? 1 : 2; }
    // The view is read inside the callback, while the parser's text still has to be valid. The
    // cast makes a byte such as 0xff add 255 where a signed char would add -1.
    void touch(std::string_view text) {
        for (char c : text)
            sum += static_cast<unsigned char>(c);
    }
};

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    std::string_view text(reinterpret_cast<const char*>(data), size);

    // The same string goes to the scan, the parse and checkParse, which compares it with the file
    // name of each finding.
    const std::string fileName = "fuzz.scn";
    checkScan<SceneScanner>(
        text, fileName, nextSceneToken,
        {.first = SceneRotate, .last = SceneNumberOutOfRange, .string = SceneString});

    TouchingActions actions;
    // Fresh for each input, because checkParse weighs the error count against this one parse. A
    // rejected input is fine as long as exactly one error was reported.
    Diagnostics diagnostics(nullptr);
    ParseResult result = parseScene(SyntaxInput::memory(text), fileName, actions, diagnostics);
    checkParse(text, fileName, result, diagnostics);
    return 0;
}
