#pragma once

#include <array>
#include <string_view>

// The values of a light statement, in file order.
struct SceneLightValues {
    std::array<float, 3> ambient;  // r, g, b
    std::array<float, 3> diffuse;  // r, g, b
    std::array<float, 4> position; // x, y, z, w (w = 0: a direction)
};

// What a scene file says, statement by statement. parseScene calls one operation per
// statement, in file order, as soon as the statement's last token has been read. Numbers are
// passed exactly as scanned; texts are valid only during the call.
class SceneActions {
  public:
    virtual ~SceneActions() = default;

    // The line of the running statement's last token, for the action's own diagnostics.
    int line() const { return line_; }
    // Set by the parser before each call.
    void setLine(int line) { line_ = line; }

    // Transform frames and bodies.
    virtual void openFrame() = 0;                                      // {
    virtual void closeFrame() = 0;                                     // }
    virtual void rotate(float x, float y, float z, float degrees) = 0; // rotate(x, y, z, a);
    virtual void scale(float x, float y, float z) = 0;                 // scale(x, y, z);
    virtual void translate(float x, float y, float z) = 0;             // translate(x, y, z);
    virtual void body(std::string_view file) = 0;                      // body("file");
    virtual void attach(std::string_view file) = 0;                    // attach("file");

    // Simulation settings.
    virtual void light(const SceneLightValues& light) = 0;           // light(10 numbers);
    virtual void maxTimeStep(float seconds) = 0;                     // maxTimeStep = v;
    virtual void penetrationThreshold(float distance) = 0;           // penetrationThreshold = v;
    virtual void velocityDamper(float damping) = 0;                  // velocityDamper = v;
    virtual void inertialDamper(float damping) = 0;                  // inertialDamper = v;
    virtual void gravity(float x, float y, float z) = 0;             // gravity = (x, y, z);
    virtual void pairFriction(float i, float j, float value) = 0;    // friction(i, j) = v;
    virtual void pairRestitution(float i, float j, float value) = 0; // restitution(i, j) = v;
    virtual void inpath(std::string_view searchPath) = 0;            // inpath = "path";
    virtual void refreshRate(float seconds) = 0;                     // refreshRate = v;

    // Settings of the current frame and the contact defaults.
    virtual void fixed(int truth) = 0;         // fixed = true|false|number; truth is 0 or 1
    virtual void friction(float value) = 0;    // friction = v;
    virtual void restitution(float value) = 0; // restitution = v;
    virtual void mass(float value) = 0;        // mass = v;

  private:
    int line_ = 0;
};
