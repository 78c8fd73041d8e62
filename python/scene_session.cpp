/*
 * Keeps one loaded scene and lets a caller step it, read it and change it between steps. planStep
 * turns a time into a checked count of frames, and step carries that plan out and advances the
 * clock. Setters check their arguments before the first write and return a message, empty on
 * success, so a refused call leaves the scene as it was. A state stores velocities beside momenta
 * and an orientation beside the matrices derived from it, and the setters keep them in agreement.
 * Forces wait in the scene's pushes until a step has run, which clears them.
 */
#include "python/scene_session.h"

#include <cmath>

#include "cli/float_text.h"
#include "cli/scene_warnings.h"
#include "python/shared_context.h"
#include "scene/frame_steps.h"
#include "scene/scene_loader.h"
#include "sim/finite_state.h"
#include "sim/sim_timer.h"
#include "sim/sub_step_budget.h"

namespace {

Vec3 times(const Mat4& m, const Vec3& v) {
    Vec3 out;
    mat4TransformPoint(&out, &m, &v);
    return out;
}

// The rotation matrices and world-frame inverse inertia that go with a state's orientation, as
// the integration derives them.
void deriveFrames(BodyState* s, const Mat4& inverseInertia) {
    // Order matters: the transpose is taken from the new rotation, and R I^-1 R^T from both.
    // Callers set the orientation first.
    mat4FromQuaternion(&s->rotation, s->orientation);
    mat4Transpose(&s->rotationTranspose, &s->rotation);
    Mat4 right;
    mat4Multiply(&right, &inverseInertia, &s->rotationTranspose);
    mat4Multiply(&s->inverseInertiaWorld, &s->rotation, &right);
}

// The inertia tensor about the centre of mass in the world frame: R I R^T, kg m^2.
Mat4 worldInertia(const RigidBody& body) {
    // Reads the stored rotation, not the quaternion, so after an orientation is written
    // deriveFrames has to run before this.
    const BodyState& s = *body.current;
    Mat4 right, out;
    mat4Multiply(&right, &body.inertia, &s.rotationTranspose);
    mat4Multiply(&out, &s.rotation, &right);
    return out;
}

void copyVec(const Vec3& v, float* out) {
    out[0] = v.x;
    out[1] = v.y;
    out[2] = v.z;
}

} // namespace

std::unique_ptr<SceneSession> SceneSession::load(const Source& source,
                                                 std::vector<Diagnostic>* diagnostics) {
    Diagnostics found(nullptr);
    std::unique_ptr<SceneSession> session(new SceneSession);
    {
        // Loaded with the context current, so that its textures and display lists are there to
        // draw with, as the export loads it.
        const ContextUse use;
        const SceneLoadOptions options{source.searchPath, source.folder};
        session->scene_ = source.text ? loadSceneText(*source.text, source.path, found, options)
                                      : loadScene(source.path, found, options);
    }
    if (session->scene_ != nullptr) {
        if (source.threads > 0) {
            session->scene_->setWorkerThreads(source.threads);
        }
        // As simulate and export look at a scene before they step it.
        warnAboutScene(*session->scene_, source.path, found);
    }
    *diagnostics = found.entries();
    // The findings are already handed over, so a caller that gets null still has the reasons.
    if (session->scene_ == nullptr) {
        return nullptr;
    }
    return session;
}

SceneSession::~SceneSession() {
    // The scene's textures and display lists belong to the context, so the scene is released
    // explicitly while `use` holds it; left to the member's own destructor, it would go after
    // `use` had ended. A failed load has no scene and needs no context.
    if (scene_ != nullptr) {
        const ContextUse use;
        scene_.reset();
    }
}

std::string SceneSession::planStep(double seconds, std::optional<double> frame,
                                   StepPlan* plan) const {
    if (!std::isfinite(seconds) || seconds < 0.0) {
        return "seconds must be a finite number, 0 or more, got " + std::to_string(seconds);
    }
    if (frame) {
        // Judged after narrowing: 1e-60 is positive as a double but 0 as a float, and frames of 0
        // would never cover any time.
        plan->frame = static_cast<float>(*frame);
        if (!(plan->frame > 0.0f) || !std::isfinite(plan->frame)) {
            return "frame must be a positive number of seconds";
        }
    } else {
        // As a timer tick: the frame interval truncated to whole milliseconds.
        plan->frame = tickFrameStep(scene_->frameInterval);
        // A tick under one millisecond truncates to 0, and the negated comparison refuses NaN as
        // well.
        if (!(plan->frame > 0.0f)) {
            return "the scene's timer tick of " +
                   std::to_string(timerIntervalMs(scene_->frameInterval)) +
                   " ms is no frame to step by; give frame";
        }
    }
    const float wanted = static_cast<float>(seconds);
    if (!std::isfinite(wanted)) {
        return "seconds is beyond single precision";
    }
    plan->frames = framesToCover(wanted, plan->frame);
    if (plan->frames > MaxSimulateFrames) {
        return "a step of " + floatText(wanted) + " s takes more than " +
               std::to_string(MaxSimulateFrames) + " frames of " + floatText(plan->frame) + " s";
    }
    // Few frames can still be much work when maxStep is small: one frame of 0.01 s cut at 0.00001
    // s is about 1000 sub-steps for each body.
    if (bodySubSteps(plan->frames, plan->frame, scene_->maxStep, bodies()) > MaxBodySubSteps) {
        return "a step of " + floatText(wanted) + " s takes more than " +
               std::to_string(static_cast<long long>(MaxBodySubSteps)) +
               " sub-steps of maxTimeStep (" + floatText(scene_->maxStep) +
               " s) in all, counted once for each body";
    }
    return {};
}

long long SceneSession::step(const StepPlan& plan, std::string* nonFinite,
                             const std::function<bool()>& stop) {
    // `stop` can end the run early, so the clock advances by the frames done, not those planned: 5
    // of 10 frames of 0.25 s add 1.25 s.
    const long long frames = stepFrames(*scene_, plan.frame, plan.frames, {}, stop).frames;
    time_ += static_cast<double>(frames) * plan.frame;
    // Forces hold for one call of step, however many frames it ran, and have to be applied again
    // for the next.
    scene_->pushes.clear();
    *nonFinite = nonFiniteBodies(*scene_);
    return frames;
}

void SceneSession::reset() {
    scene_->reset();
    scene_->pushes.clear();
    for (BodyEntry& entry : scene_->entries) {
        // The states are the initial ones again, finite as they were loaded.
        if (entry.body->fault == BodyFault::NonFiniteState) {
            entry.body->fault = BodyFault::None;
        }
    }
    time_ = 0.0;
}

// Valid indices run from 0 to bodies() - 1; negative ones do not count from the end as in Python.
std::string SceneSession::checkBody(int body) const {
    if (body < 0 || body >= bodies()) {
        return "body index " + std::to_string(body) + " is out of range: the scene has " +
               std::to_string(bodies()) + (bodies() == 1 ? " body" : " bodies");
    }
    return {};
}

// Has to run when a body's state is overwritten between steps: a sleeping body could otherwise
// stay at rest, and the contact model would go on from states that no longer hold. applyForce does
// without it, as it alters no state.
void SceneSession::changedByHand(RigidBody& body) {
    scene_->sleep.wake(scene_->entries, body);
    scene_->contactModel->forgetAcceptedStates();
}

// Works in two halves: everything is checked and the quaternion normalised into q first, and only
// then does the body change. The writes are ordered too, orientation before angular velocity,
// because angular momentum depends on the turned inertia.
std::string SceneSession::setState(int index, const StateChange& change) {
    if (std::string problem = checkBody(index); !problem.empty()) {
        return problem;
    }
    RigidBody& body = *scene_->entries[index].body;
    if ((change.position && !vec3Finite(*change.position)) ||
        (change.velocity && !vec3Finite(*change.velocity)) ||
        (change.angularVelocity && !vec3Finite(*change.angularVelocity))) {
        return "position, velocity and angular_velocity must be finite";
    }
    float q[4] = {};
    if (change.quaternion) {
        // Any finite length above zero is accepted and scaled to 1, so (2, 0, 0, 0) has length2 4
        // and becomes (1, 0, 0, 0). Summing in double keeps large float components from
        // overflowing when squared.
        double length2 = 0.0;
        for (int i = 0; i < 4; ++i) {
            length2 += double((*change.quaternion)[i]) * (*change.quaternion)[i];
        }
        if (!std::isfinite(length2) || !(length2 > 0.0)) {
            return "orientation must be a finite quaternion (w, x, y, z) that is not zero";
        }
        for (int i = 0; i < 4; ++i) {
            q[i] = static_cast<float>((*change.quaternion)[i] / std::sqrt(length2));
        }
    }
    // A fixed body may be moved and turned, but even a zero velocity is refused.
    if (body.fixed() && (change.velocity || change.angularVelocity)) {
        return "body " + std::to_string(index) + " is fixed: it takes no velocity";
    }
    changedByHand(body);
    BodyState& s = *body.current;
    if (change.position) {
        s.position = *change.position;
    }
    if (change.quaternion) {
        std::copy(q, q + 4, s.orientation);
        deriveFrames(&s, body.inverseInertia);
        // The spin is kept: the momentum follows the new orientation's inertia.
        if (!change.angularVelocity) {
            s.angularMomentum = times(worldInertia(body), s.angularVelocity);
        }
    }
    if (change.velocity) {
        s.velocity = *change.velocity;
        // The momentum has to follow, since applyImpulse computes velocity from it and would
        // otherwise bring the old motion back: mass 2 at 3 m/s is stored as 6.
        vec3Scale(&s.linearMomentum, &s.velocity, body.mass);
    }
    if (change.angularVelocity) {
        s.angularVelocity = *change.angularVelocity;
        s.angularMomentum = times(worldInertia(body), s.angularVelocity);
    }
    return {};
}

std::string SceneSession::applyImpulse(int index, const Vec3& impulse,
                                       const std::optional<Vec3>& point) {
    if (std::string problem = checkBody(index); !problem.empty()) {
        return problem;
    }
    if (!vec3Finite(impulse) || (point && !vec3Finite(*point))) {
        return "the impulse and its point must be finite";
    }
    RigidBody& body = *scene_->entries[index].body;
    if (body.fixed()) {
        return "body " + std::to_string(index) + " is fixed: impulses do not move it";
    }
    changedByHand(body);
    BodyState& s = *body.current;
    // As a contact impulse acts: on the momenta, and the velocities from them.
    vec3AddTo(&s.linearMomentum, &impulse);
    // Without a point the impulse acts through the centre of mass and adds no spin. With one, an
    // arm of (1, 0, 0) and an impulse of (0, 0, 1) add (0, -1, 0) to the angular momentum.
    if (point) {
        Vec3 arm, turn;
        vec3Sub(&arm, &*point, &s.position);
        vec3Cross(&turn, &arm, &impulse);
        vec3AddTo(&s.angularMomentum, &turn);
    }
    vec3Scale(&s.velocity, &s.linearMomentum, body.inverseMass);
    s.angularVelocity = times(s.inverseInertiaWorld, s.angularMomentum);
    return {};
}

std::string SceneSession::applyForce(int index, const Vec3& force,
                                     const std::optional<Vec3>& point) {
    if (std::string problem = checkBody(index); !problem.empty()) {
        return problem;
    }
    if (!vec3Finite(force) || (point && !vec3Finite(*point))) {
        return "the force and its point must be finite";
    }
    RigidBody& body = *scene_->entries[index].body;
    if (body.fixed()) {
        return "body " + std::to_string(index) + " is fixed: forces do not move it";
    }
    // The list is empty while no force waits, so the first one after a step makes room for every
    // body. Further forces on the same body add up.
    if (scene_->pushes.empty()) {
        scene_->pushes.resize(scene_->entries.size());
    }
    SceneSimulation::Push& push = scene_->pushes[index];
    vec3AddTo(&push.force, &force);
    if (point) {
        // The torque about where the centre of mass is now, held as the body moves.
        Vec3 arm, turn;
        vec3Sub(&arm, &*point, &body.current->position);
        vec3Cross(&turn, &arm, &force);
        vec3AddTo(&push.torque, &turn);
    }
    return {};
}

std::string SceneSession::pairValues(int a, int b, float* friction, float* restitution) const {
    for (int body : {a, b}) {
        if (std::string problem = checkBody(body); !problem.empty()) {
            return problem;
        }
    }
    if (a == b) {
        return "a pair is two different bodies, got " + std::to_string(a) + " twice";
    }
    *friction = scene_->contactModel->materials.friction(a, b);
    *restitution = scene_->contactModel->materials.restitution(a, b);
    return {};
}

std::string SceneSession::setPairValues(int a, int b, std::optional<float> friction,
                                        std::optional<float> restitution) {
    float f = 0.0f, e = 0.0f;
    // Called for its checks of the two indices; the values read into f and e are not used.
    if (std::string problem = pairValues(a, b, &f, &e); !problem.empty()) {
        return problem;
    }
    // Written as a negated test so that NaN fails too. Both values are judged before either is
    // stored.
    if (friction && !(*friction >= 0.0f && std::isfinite(*friction))) {
        return "friction must be a finite number, 0 or more";
    }
    if (restitution && !(*restitution >= 0.0f && std::isfinite(*restitution))) {
        return "restitution must be a finite number, 0 or more";
    }
    ContactModel& model = *scene_->contactModel;
    if (friction) {
        // The table is looked up by ordered pair, so both orders are written to keep (a, b) and
        // (b, a) equal.
        model.materials.friction.set(a, b, *friction);
        model.materials.friction.set(b, a, *friction);
    }
    if (restitution) {
        model.materials.restitution.set(a, b, *restitution);
        model.materials.restitution.set(b, a, *restitution);
    }
    // Sleeping pairs would never find out.
    scene_->sleep.wake(scene_->entries, *scene_->entries[a].body);
    scene_->sleep.wake(scene_->entries, *scene_->entries[b].body);
    return {};
}

std::string SceneSession::setGravity(const Vec3& gravity) {
    if (!vec3Finite(gravity)) {
        return "gravity must be finite";
    }
    scene_->gravity = gravity; // sleeping bodies wake when their forces change
    return {};
}

std::string SceneSession::setDamping(std::optional<float> linear, std::optional<float> angular) {
    // Both are judged first, so a bad angular value leaves the linear one unchanged.
    if ((linear && !std::isfinite(*linear)) || (angular && !std::isfinite(*angular))) {
        return "damping must be finite";
    }
    if (linear) {
        scene_->linearDamping = *linear;
    }
    if (angular) {
        scene_->angularDamping = *angular;
    }
    return {};
}

std::string SceneSession::setMaxTimeStep(float seconds) {
    // As the scene file's maxTimeStep: no positive step would cut frames without end.
    if (!(seconds > 0.0f) || !std::isfinite(seconds)) {
        return "max_time_step must be a positive number of seconds";
    }
    scene_->maxStep = seconds;
    return {};
}

// `out` needs room for 3 * bodies() floats; the values follow the body indices, as in the other
// readers.
void SceneSession::positions(float* out) const {
    for (const BodyEntry& e : scene_->entries) {
        copyVec(e.body->current->position, out);
        out += 3;
    }
}

void SceneSession::orientations(float* out) const {
    for (const BodyEntry& e : scene_->entries) {
        // Four floats a body, in the (w, x, y, z) order setState takes.
        std::copy(e.body->current->orientation, e.body->current->orientation + 4, out);
        out += 4;
    }
}

void SceneSession::velocities(float* out) const {
    for (const BodyEntry& e : scene_->entries) {
        copyVec(e.body->current->velocity, out);
        out += 3;
    }
}

void SceneSession::angularVelocities(float* out) const {
    for (const BodyEntry& e : scene_->entries) {
        copyVec(e.body->current->angularVelocity, out);
        out += 3;
    }
}

void SceneSession::inertia(float* out) const {
    for (const BodyEntry& e : scene_->entries) {
        const Mat4 m = worldInertia(*e.body);
        // Nine floats a body, written row by row from a matrix stored by columns: row 0, column 1
        // comes second and is m.m[4].
        for (int r = 0; r < 3; ++r) {
            for (int c = 0; c < 3; ++c) {
                *out++ = m.m[r + 4 * c];
            }
        }
    }
}

// A body without pieces still gets an empty name, so the list lines up with the body indices.
std::vector<std::string> SceneSession::names() const {
    std::vector<std::string> names;
    for (const BodyEntry& e : scene_->entries) {
        const GeometryList& pieces = *e.body->pieces;
        // The last piece is the body statement's own; attached ones come before it.
        names.push_back(pieces.count() == 0 ? std::string() : pieces[pieces.count() - 1]->fileName);
    }
    return names;
}
