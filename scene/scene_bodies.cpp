// The body and attach statements of the scene builder.
#include <algorithm>
#include <cmath>
#include <optional>
#include <utility>

#include "files/find_file.h"
#include "files/path_text.h"
#include "geometry/display_list.h"
#include "geometry/file_number.h"
#include "geometry/geometry_loader.h"
#include "meshfiles/mesh_file_loader.h"
#include "meshfiles/mesh_file_name.h"
#include "scene/body_surface.h"
#include "scene/scene_builder.h"
#include "sim/rigid_body.h"

namespace {

// Why a body cannot be simulated, as the diagnostic says it; null when it can.
const char* faultText(BodyFault fault) {
    switch (fault) {
    case BodyFault::None:
        return nullptr;
    case BodyFault::NoVolume:
        return "encloses no volume";
    case BodyFault::Overflow:
        return "is too large: its mass properties overflow single precision (beyond 3.4e38)";
    case BodyFault::NotPositiveInertia:
        return "has a principal moment of inertia that is not positive";
    case BodyFault::NotRegistered:
        return "was refused by the collision kit";
    case BodyFault::NonFiniteState:
        return "has a position or orientation that is not finite";
    }
    return "cannot be simulated";
}

// The folder of a path, absolute, without the trailing separator.
std::string folderOf(const std::string& path) {
    const std::string absolute = isAbsolutePath(path) ? path : makeAbsolute(path);
    const std::size_t slash = absolute.find_last_of(hostSeparator());
    return slash == 0 ? absolute.substr(0, 1) : absolute.substr(0, slash);
}

} // namespace

std::optional<std::string> SceneBuilder::findPieceFile(const std::string& name) const {
    if (std::optional<std::string> path = findFile(name, nullptr, searchPath_.c_str()))
        return path;
    // After the search path's own rules, the scene's folder: a scene opens from any working
    // folder with the files it names beside it.
    if (!isAbsolutePath(toHostSeparators(name))) {
        const std::string beside = folderOf(fileName_) + hostSeparator() + toHostSeparators(name);
        if (fileExists(beside))
            return beside;
    }
    return std::nullopt;
}

std::string SceneBuilder::foldersTried(const std::string& name) const {
    std::vector<std::string> folders;
    for (const std::string& candidate : findFileCandidates(name, nullptr, searchPath_.c_str()))
        folders.push_back(folderOf(candidate));
    if (!isAbsolutePath(toHostSeparators(name)))
        folders.push_back(folderOf(folderOf(fileName_) + hostSeparator() + toHostSeparators(name)));
    std::string text;
    std::vector<std::string> listed;
    for (const std::string& folder : folders) {
        if (std::find(listed.begin(), listed.end(), folder) != listed.end())
            continue;
        text += (listed.empty() ? "" : ", ") + folder;
        listed.push_back(folder);
    }
    return text;
}

std::vector<std::unique_ptr<Geometry>> SceneBuilder::loadPieces(const std::string& path) {
    std::vector<std::unique_ptr<Geometry>> pieces;
    if (isMeshFileName(path))
        return loadMeshFile(path, diagnostics_);
    // Whether it bounds a solid is judged on the whole body: see createBody.
    if (std::unique_ptr<Geometry> g = loadGeometry(path, diagnostics_))
        pieces.push_back(std::move(g));
    return pieces;
}

bool SceneBuilder::attachPiece(std::string_view file) {
    TransformFrame* f = frame();
    if (!f)
        return false;
    const std::string name(file);
    const std::optional<std::string> path = findPieceFile(name);
    if (!path) {
        // Not an error: a scene may name optional pieces.
        ++scene_.missingFiles;
        warning("geometry file \"" + name + "\" not found in " + foldersTried(name) +
                "; statement skipped");
        return false;
    }
    std::vector<std::unique_ptr<Geometry>> pieces = loadPieces(*path);
    if (pieces.empty()) {
        error("Unable to read geometry");
        return false;
    }
    if (!pendingPieces_)
        pendingPieces_ = std::make_unique<GeometryList>(100);
    for (std::unique_ptr<Geometry>& g : pieces) {
        pendingClosedAlone_.push_back(closedAlone(*g));
        // The Geometry keeps no matrix: its vertices are stored placed, in world coordinates.
        for (Vec3& v : g->vertices) {
            const Vec3 local = v;
            mat4TransformPoint(&v, &f->matrix, &local);
        }
        pendingPieces_->append(std::move(g));
    }
    pendingNames_.push_back(name);
    return true;
}

std::string SceneBuilder::pieceNames() const {
    std::string names = '"' + pendingNames_.back() + '"';
    if (pendingNames_.size() > 1) {
        names += " (with";
        for (std::size_t i = 0; i + 1 < pendingNames_.size(); ++i)
            names += std::string(i == 0 ? " \"" : ", \"") + pendingNames_[i] + '"';
        names += " attached)";
    }
    return names;
}

void SceneBuilder::createBody() {
    const TransformFrame& f = *currentFrame_;
    const float mass = f.fixedBodies != 0 ? 0.0f : f.bodyMass;
    const std::string names = pieceNames();
    pendingNames_.clear();

    // Mass 0 is how a scene writes a fixed body; below it a body would accelerate against the
    // forces on it.
    if (mass < 0.0f) {
        error("body " + names + " has mass " + numberText(mass) +
              "; a body that is not fixed needs a positive mass");
        pendingPieces_.reset();
        pendingClosedAlone_.clear();
        return;
    }
    // A body must bound a solid, judged after its last piece: a mesh split over several files
    // is closed only as a whole.
    const std::vector<bool> closedAlone = std::exchange(pendingClosedAlone_, {});
    if (const std::string fault = bodySurfaceFault(*pendingPieces_, closedAlone); !fault.empty()) {
        error("body " + names + ": " + fault);
        pendingPieces_.reset();
        return;
    }

    // The body registers itself with the contact model, which gives its pairs with every
    // earlier body the current default friction and restitution, and moves the pieces so that
    // its centre of mass is their origin.
    auto body =
        std::make_unique<RigidBody>(scene_.contactModel.get(), std::move(pendingPieces_), mass);
    body->sceneIndex = nextSceneIndex_++;
    for (const auto& piece : *body->pieces)
        compileDisplayList(piece.get()); // show the centred vertices

    // A body the simulation cannot move would put NaN everywhere it touches: the load fails.
    if (!std::isfinite(mass))
        error("body " + names + " has mass " + numberText(mass) + ", which is not finite");
    else if (const char* fault = faultText(body->fault))
        error("body " + names + ' ' + fault);
    // Added even so: the contact model refers to it until the scene goes.
    scene_.addBody(std::move(body));
}

void SceneBuilder::attach(std::string_view file) {
    attachPiece(file);
}

void SceneBuilder::body(std::string_view file) {
    if (attachPiece(file))
        createBody();
}
