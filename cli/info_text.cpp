/*
 * Lays out the scene report as text: a settings block, the number of bodies, then one block per
 * body. Labelled values go through row, which keeps them in one column, while the body headings
 * and the single lights are put together directly. The callers append the units, so vec and
 * floatText give bare numbers.
 */
#include "cli/info_text.h"

#include "cli/float_text.h"
#include "sim/sim_timer.h"
#include "sim/simulation.h"
#include "syntax/diagnostics.h"

namespace {

std::string vec(const Vec3& v) {
    return floatText(v.x) + " " + floatText(v.y) + " " + floatText(v.z);
}

// Label padded to a column so that the values line up.
std::string row(const std::string& indent, const std::string& label, const std::string& value) {
    // An indented gravity label is 9 characters long and is padded to 22, where the value starts.
    // A label of 21 or more characters gets exactly one space, so label and value never run
    // together.
    std::string line = indent + label;
    line.resize(std::max<std::size_t>(line.size() + 1, 22), ' ');
    return line + value + "\n";
}

std::string settingsText(const Simulation& s, const DisplaySettings& display) {
    const ContactModel& model = *s.contactModel;
    std::string text = "settings\n";
    text += row("  ", "gravity", vec(s.gravity) + " m/s^2");
    text += row("  ", "maxStep", floatText(s.maxStep) + " s");
    text += row("  ", "linearDamping", floatText(s.linearDamping) + " N s/m");
    text += row("  ", "angularDamping", floatText(s.angularDamping) + " N m s");
    text += row("  ", "tolerance", floatText(model.tolerance) + " m");
    // Gives both the interval from the settings and the tick that timerIntervalMs derives from it.
    text += row("  ", "frameInterval",
                floatText(display.frameInterval) + " s (timer tick " +
                    std::to_string(timerIntervalMs(display.frameInterval)) + " ms)");
    text += row("  ", "defaultFriction", floatText(model.materials.defaultFriction));
    text += row("  ", "defaultRestitution", floatText(model.materials.defaultRestitution));
    text += row("  ", "lights", std::to_string(display.lights.size()));
    // Lights are numbered from 0 by their place in the list. The position has four components, so
    // vec cannot print it.
    for (std::size_t i = 0; i < display.lights.size(); ++i) {
        const Light& l = display.lights[i];
        const float* p = l.position;
        text += "    light " + std::to_string(i) + ": ambient " + vec(l.ambient) + ", diffuse " +
                vec(l.diffuse) + ", position " + floatText(p[0]) + " " + floatText(p[1]) + " " +
                floatText(p[2]) + " " + floatText(p[3]) + "\n";
    }
    return text;
}

std::string bodyText(const Simulation& s, int i) {
    const BodyEntry& entry = s.entries[static_cast<std::size_t>(i)];
    const RigidBody& body = *entry.body;
    // The number shown is the body's sceneIndex, not i, which only selects the entry; it is the
    // same number as in the body column of the CSV.
    std::string text =
        "  body " + std::to_string(body.sceneIndex) + (body.fixed() ? " (fixed)\n" : "\n");
    text += row("    ", "mass", floatText(body.mass) + " kg");
    text += row("    ", "centre of mass", vec(entry.initialState.position) + " m");
    // Column-major storage: row r, column c at index r + 4c.
    const Mat4& m = body.inertia;
    // Only the first row carries the label and the unit. The others pass an empty label, which row
    // pads to the same column, so the three rows line up; row 1 prints m[1], m[5], m[9].
    for (int r = 0; r < 3; ++r) {
        text += row("    ", r == 0 ? "inertia" : "",
                    floatText(m[r]) + " " + floatText(m[r + 4]) + " " + floatText(m[r + 8]) +
                        (r == 0 ? " kg m^2" : ""));
    }
    for (const PieceReport& piece : piecesOf(s, i)) {
        text += row("    ", "piece",
                    printableText(piece.file) +
                        (*piece.mesh ? " mesh \"" + printableText(piece.mesh) + '"' : "") + ": " +
                        std::to_string(piece.vertices) + " vertices, " +
                        std::to_string(piece.triangles) + " triangles");
    }
    return text;
}

} // namespace

std::string infoText(const Simulation& simulation, const DisplaySettings& display) {
    std::string text = settingsText(simulation, display);
    text += "bodies " + std::to_string(simulation.bodyCount()) + "\n";
    for (int i = 0; i < simulation.bodyCount(); ++i) {
        text += bodyText(simulation, i);
    }
    return text;
}
