/*
 * Builds the JSON form of the scene report and turns it into text. infoJson joins one settings
 * object with an array holding one object per body, and infoJsonText serialises that result. The
 * ordered json type keeps the keys in the order they are written here, and floats pass through
 * floatForJson so that they print in their shortest form.
 */
#include "cli/info_json.h"

#include "cli/float_text.h"
#include "sim/simulation.h"

namespace {

using json = nlohmann::ordered_json;

json vec(const Vec3& v) {
    return json::array({floatForJson(v.x), floatForJson(v.y), floatForJson(v.z)});
}

json floats(const float* values, int count) {
    json array = json::array();
    for (int i = 0; i < count; ++i) {
        array.push_back(floatForJson(values[i]));
    }
    return array;
}

// Column-major storage: row r, column c at index r + 4c.
json rows3(const Mat4& m) {
    // Only the upper-left 3 by 3 block of the matrix is taken; row 1, for instance, is m[1], m[5],
    // m[9].
    json rows = json::array();
    for (int r = 0; r < 3; ++r) {
        rows.push_back(
            json::array({floatForJson(m[r]), floatForJson(m[r + 4]), floatForJson(m[r + 8])}));
    }
    return rows;
}

json settingsJson(const Simulation& s, const DisplaySettings& display) {
    json lights = json::array();
    for (const Light& light : display.lights) {
        lights.push_back({{"ambient", vec(light.ambient)},
                          {"diffuse", vec(light.diffuse)},
                          {"position", floats(light.position, 4)}});
    }
    // The simulation must have a contact model: the tolerance and the default materials are read
    // from it.
    const ContactModel& model = *s.contactModel;
    return {{"gravity", vec(s.gravity)},
            {"maxStep", floatForJson(s.maxStep)},
            {"linearDamping", floatForJson(s.linearDamping)},
            {"angularDamping", floatForJson(s.angularDamping)},
            {"tolerance", floatForJson(model.tolerance)},
            {"frameInterval", floatForJson(display.frameInterval)},
            {"defaultFriction", floatForJson(model.materials.defaultFriction)},
            {"defaultRestitution", floatForJson(model.materials.defaultRestitution)},
            {"lights", lights}};
}

json bodyJson(const Simulation& s, int i) {
    const BodyEntry& entry = s.entries[static_cast<std::size_t>(i)];
    const RigidBody& body = *entry.body;
    json pieces = json::array();
    for (const PieceReport& piece : piecesOf(s, i)) {
        // This entry is the piece's own object and hides the body's entry until the end of the
        // loop. The mesh key is written only when the mesh name is not empty, so a reader must
        // treat it as optional.
        json entry = {{"file", piece.file}};
        if (*piece.mesh)
            entry["mesh"] = piece.mesh;
        entry["vertices"] = piece.vertices;
        entry["triangles"] = piece.triangles;
        pieces.push_back(entry);
    }
    return {{"index", body.sceneIndex},       {"mass", floatForJson(body.mass)},
            {"fixed", body.fixed()},          {"position", vec(entry.initialState.position)},
            {"inertia", rows3(body.inertia)}, {"pieces", pieces}};
}

} // namespace

nlohmann::ordered_json infoJson(const Simulation& simulation, const DisplaySettings& display) {
    json bodies = json::array();
    for (int i = 0; i < simulation.bodyCount(); ++i) {
        bodies.push_back(bodyJson(simulation, i));
    }
    return {{"settings", settingsJson(simulation, display)}, {"bodies", bodies}};
}

std::string infoJsonText(const Simulation& simulation, const DisplaySettings& display) {
    // With the default handler, dump throws on bytes that are not UTF-8; replace lets such file
    // names through.
    return infoJson(simulation, display).dump(2, ' ', false, json::error_handler_t::replace) + "\n";
}
