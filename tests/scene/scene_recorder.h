/*
 * Turns the callbacks of a scene parse into text, so that tests can check them without building a
 * scene. Each override formats its arguments and hands them to add(), which appends to two lists
 * that stay in step. Nothing is checked or interpreted, so the lists show the values just as the
 * parser passed them.
 */
#pragma once

#include <sstream>
#include <string>
#include <vector>

#include "scene/scene_actions.h"

// Writes each statement action down as one line, "name value value ...", with the line of
// the statement, so a test can compare the whole sequence at once.
class SceneRecorder : public SceneActions {
  public:
    // Entry i here belongs to entry i of lines; add() is the one place that appends to either.
    std::vector<std::string> calls;
    std::vector<int> lines;

    void openFrame() override { add("{"); }
    void closeFrame() override { add("}"); }
    void rotate(float x, float y, float z, float a) override { add("rotate", {x, y, z, a}); }
    void scale(float x, float y, float z) override { add("scale", {x, y, z}); }
    void translate(float x, float y, float z) override { add("translate", {x, y, z}); }
    void body(std::string_view file) override { add("body " + std::string(file)); }
    void attach(std::string_view file) override { add("attach " + std::string(file)); }
    void light(const SceneLightValues& l) override {
        // The order is that of the light statement: three ambient values, three diffuse values,
        // then the four position values.
        add("light", {l.ambient[0], l.ambient[1], l.ambient[2], l.diffuse[0], l.diffuse[1],
                      l.diffuse[2], l.position[0], l.position[1], l.position[2], l.position[3]});
    }
    void maxTimeStep(float v) override { add("maxTimeStep", {v}); }
    void penetrationThreshold(float v) override { add("penetrationThreshold", {v}); }
    void velocityDamper(float v) override { add("velocityDamper", {v}); }
    void inertialDamper(float v) override { add("inertialDamper", {v}); }
    void gravity(float x, float y, float z) override { add("gravity", {x, y, z}); }
    // The body numbers arrive as floats and are written down as such, so a negative or fractional
    // one stays visible to the test.
    void pairFriction(float i, float j, float v) override { add("pairFriction", {i, j, v}); }
    void pairRestitution(float i, float j, float v) override { add("pairRestitution", {i, j, v}); }
    void inpath(std::string_view path) override { add("inpath " + std::string(path)); }
    void refreshRate(float v) override { add("refreshRate", {v}); }
    void fixed(int truth) override { add("fixed " + std::to_string(truth)); }
    void friction(float v) override { add("friction", {v}); }
    void restitution(float v) override { add("restitution", {v}); }
    void mass(float v) override { add("mass", {v}); }

  private:
    // Default stream formatting keeps six significant digits and drops trailing zeros: the float
    // nearest to 0.005 is written as 0.005, and 45 as 45. Expected strings must follow that form.
    void add(std::string call, std::initializer_list<float> values = {}) {
        std::ostringstream out;
        out << call;
        for (float v : values)
            out << ' ' << v;
        calls.push_back(out.str());
        // Read while the action is running, so the line must already be set for this statement
        // when the callback is made.
        lines.push_back(line());
    }
};
