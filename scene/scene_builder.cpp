/*
 * Turns the settings and transform statements of a scene into changes on the scene being built,
 * each taking effect at once, so their order in the text matters. Transform, fixed and mass
 * statements act on the innermost frame, which they reach through one accessor that reports when
 * no frame is left. The other settings go to the simulation or its contact model, several of them
 * after a range check that reports an error and leaves the old value. The search path is shared
 * with the image library, so both are updated together.
 */
#include "scene/scene_builder.h"

#include <cmath>
#include <utility>

#include "files/path_text.h"
#include "geometry/file_number.h"
#include "images/pixmill.h"
#include "scene/pair_rules.h"

// The given path is used as it stands; `folder` is only applied by a later inpath statement. An
// empty path leaves the image library's own setting alone.
SceneBuilder::SceneBuilder(SceneSimulation& scene, std::string fileName, Diagnostics& diagnostics,
                           std::string searchPath, std::string folder)
    : scene_(scene), fileName_(std::move(fileName)), diagnostics_(diagnostics),
      currentFrame_(std::make_unique<TransformFrame>()), searchPath_(std::move(searchPath)),
      folder_(std::move(folder)) {
    if (!searchPath_.empty())
        pixmillSetParameter(0, "input", searchPath_.c_str());
}

void SceneBuilder::error(const std::string& message) {
    diagnostics_.error(fileName_, line(), message);
}

void SceneBuilder::warning(const std::string& message) {
    diagnostics_.warning(fileName_, line(), message);
}

// The stack starts with a root frame, so "{ } }" passes without an error and leaves no frame. From
// then on each statement that needs one, "{" included, reports here and does nothing.
TransformFrame* SceneBuilder::frame() {
    if (!currentFrame_)
        error("Bad nesting");
    return currentFrame_.get();
}

void SceneBuilder::openFrame() {
    if (frame())
        currentFrame_ = pushFrame(std::move(currentFrame_));
}

void SceneBuilder::closeFrame() {
    // The root frame may be closed too; only a "}" with no frame open at all is an error.
    if (frame())
        currentFrame_ = popFrame(std::move(currentFrame_));
}

void SceneBuilder::transform(const Mat4& m) {
    if (TransformFrame* f = frame()) {
        Mat4 product;
        // The newest matrix acts first: after translate(1, 0, 0) and scale(2, 2, 2), the point (1,
        // 0, 0) is scaled to 2 and then moved to 3.
        mat4Multiply(&product, &f->matrix, &m);
        f->matrix = product;
    }
}

void SceneBuilder::rotate(float x, float y, float z, float degrees) {
    Mat4 r;
    mat4Rotation(&r, x, y, z, degrees);
    transform(r);
}

void SceneBuilder::scale(float x, float y, float z) {
    Mat4 s;
    mat4Scale(&s, x, y, z);
    transform(s);
}

void SceneBuilder::translate(float x, float y, float z) {
    Mat4 t;
    mat4Translation(&t, x, y, z);
    transform(t);
}

void SceneBuilder::light(const SceneLightValues& values) {
    Light l;
    l.diffuse = Vec3{values.diffuse[0], values.diffuse[1], values.diffuse[2]};
    for (int i = 0; i < 4; ++i)
        l.position[i] = values.position[i];
    l.ambient = Vec3{values.ambient[0], values.ambient[1], values.ambient[2]};
    if (!scene_.addLight(l))
        warning("more than " + std::to_string(SceneSimulation::lightCapacity) +
                " lights; this one is left out");
}

// The test is written as "not greater than 0" because NaN fails every comparison and is refused
// with it; infinity needs the separate check.
void SceneBuilder::maxTimeStep(float seconds) {
    // No positive step would cut a frame's interval into sub-steps without end.
    if (!(seconds > 0.0f) || !std::isfinite(seconds)) {
        error("maxTimeStep " + numberText(seconds) + " is not a positive number of seconds");
        return;
    }
    scene_.maxStep = seconds;
}

void SceneBuilder::penetrationThreshold(float distance) {
    // Bodies count as touching within this distance; at 0 no gap is ever within it, and every
    // resting contact becomes a halving.
    if (!(distance > 0.0f) || !std::isfinite(distance)) {
        error("penetrationThreshold " + numberText(distance) + " is not a positive distance");
        return;
    }
    scene_.contactModel->tolerance = distance;
}

void SceneBuilder::velocityDamper(float damping) {
    scene_.linearDamping = damping;
}

void SceneBuilder::inertialDamper(float damping) {
    scene_.angularDamping = damping;
}

void SceneBuilder::gravity(float x, float y, float z) {
    scene_.gravity = Vec3{x, y, z};
}

// NaN fails `value >= 0` in both ranges. Infinity is stopped by the upper bound for restitution
// and by isfinite for friction, so 1.5 is accepted as a friction but not as a restitution.
bool SceneBuilder::coefficientInRange(const char* statement, float value) {
    // Outside these ranges a contact gives the bodies energy instead of taking it.
    const bool restitution = std::string_view(statement) == "restitution";
    if (restitution ? value >= 0.0f && value <= 1.0f : value >= 0.0f && std::isfinite(value))
        return true;
    error(std::string(statement) + ' ' + numberText(value) +
          (restitution ? " is outside 0 to 1" : " is not a finite number of 0 or more"));
    return false;
}

void SceneBuilder::pairValue(const char* statement, PairTable& table, float i, float j,
                             float value) {
    if (!coefficientInRange(statement, value))
        return;
    // Only bodies created before this statement can be named. With two bodies, friction(0, 5)
    // changes nothing and warns, while two negative indices are passed over silently.
    const int bodies = scene_.contactModel->tableSize();
    if (setPairValue(table, bodies, i, j, value) == PairOutcome::UnknownBody)
        warning(std::string(statement) + '(' + numberText(i) + ", " + numberText(j) +
                ") names a body not yet created (" + std::to_string(bodies) +
                (bodies == 1 ? " body" : " bodies") + " so far); ignored");
}

void SceneBuilder::pairFriction(float i, float j, float value) {
    pairValue("friction", scene_.contactModel->materials.friction, i, j, value);
}

void SceneBuilder::pairRestitution(float i, float j, float value) {
    pairValue("restitution", scene_.contactModel->materials.restitution, i, j, value);
}

void SceneBuilder::inpath(std::string_view searchPath) {
    // Copied, because the text is valid only during the call; it replaces the earlier path
    // entirely.
    searchPath_ = searchPath;
    if (!folder_.empty()) {
        // Relative folders, and names as written, as from the working directory `folder_`.
        // A folder made by a reference is the reference's own business.
        std::string inside;
        for (const std::string& directory : splitSearchPath(searchPath_)) {
            // The empty test must come first, since front() needs a character. With folder "/w"
            // and separator '/', "tex;/abs" becomes "/w/tex;/abs;/w".
            const bool relative =
                !directory.empty() && directory.front() != '&' && !isAbsolutePath(directory);
            inside += (relative ? folder_ + hostSeparator() + directory : directory) + ';';
        }
        searchPath_ = inside + folder_;
    }
    // Texture files are looked for along the same path.
    pixmillSetParameter(0, "input", searchPath_.c_str());
}

void SceneBuilder::refreshRate(float seconds) {
    scene_.frameInterval = seconds;
}

// Bodies read this when they are created, so it must precede them. Frames opened later inherit it,
// and closing a frame brings back the outer value.
void SceneBuilder::fixed(int truth) {
    if (TransformFrame* f = frame())
        f->fixedBodies = truth;
}

// Sets the default that a new body's pairs with earlier bodies receive; pairs already registered
// are changed by pair statements instead.
void SceneBuilder::friction(float value) {
    if (coefficientInRange("friction", value))
        scene_.contactModel->materials.defaultFriction = value;
}

void SceneBuilder::restitution(float value) {
    if (coefficientInRange("restitution", value))
        scene_.contactModel->materials.defaultRestitution = value;
}

// The sign is not judged until a body is created, because a fixed frame overrides it: -1 counts as
// 0 there, but is an error in a frame that is not fixed.
void SceneBuilder::mass(float value) {
    if (TransformFrame* f = frame())
        f->bodyMass = value;
}
