#pragma once

#include <array>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "math/vec3.h"
#include "render/scene_simulation.h"
#include "syntax/diagnostics.h"

// A loaded scene as a script drives it: stepped in frames as `kestrel-cli simulate` steps it,
// read and changed body by body. Every operation that can refuse its arguments returns what is
// wrong as text (empty when done) and then leaves the scene as it was.
class SceneSession {
  public:
    // Where a scene comes from: a file, or text with a name for the diagnostics.
    struct Source {
        std::string path;                // the file, or the name of the text
        std::optional<std::string> text; // given: the scene itself
        std::string searchPath;          // where body statements look first
        std::string folder;              // standing for the working directory; empty: none
        int threads = 0;                 // the kit's threads; 0: its default
    };
    // The scene, or null when it does not load; every finding in `diagnostics` either way.
    static std::unique_ptr<SceneSession> load(const Source& source,
                                              std::vector<Diagnostic>* diagnostics);
    // Releases the scene in the context its display lists belong to.
    ~SceneSession();
    SceneSession(const SceneSession&) = delete;
    SceneSession& operator=(const SceneSession&) = delete;

    SceneSimulation& scene() { return *scene_; }
    const SceneSimulation& scene() const { return *scene_; }
    int bodies() const { return scene_->bodyCount(); }
    // Held by whoever reads, changes or steps the scene: a script may use one from two threads.
    std::mutex& lock() { return lock_; }

    // How a step of `seconds` is cut: frames of `frame` seconds (the scene's timer tick when not
    // given), as many as cover the seconds.
    struct StepPlan {
        float frame = 0.0f;
        long long frames = 0;
    };
    std::string planStep(double seconds, std::optional<double> frame, StepPlan* plan) const;
    // Steps the frames, then lets go of the pushes; `nonFinite` gets the bodies whose motion
    // stopped being finite ("2, 5"), empty when none. `stop`, asked after every frame, may end
    // the step early; the frames stepped are returned.
    long long step(const StepPlan& plan, std::string* nonFinite,
                   const std::function<bool()>& stop = {});
    // Simulated seconds since the load or the latest reset.
    double time() const { return time_; }
    void reset();

    // A body's state as a script sets it; what is not given stays.
    struct StateChange {
        std::optional<Vec3> position;                   // of the centre of mass, world, m
        std::optional<std::array<float, 4>> quaternion; // w, x, y, z; normalised here
        std::optional<Vec3> velocity;                   // m/s
        std::optional<Vec3> angularVelocity;            // rad/s, world frame
    };
    std::string setState(int body, const StateChange& change);
    // An impulse (N s, world) at `point` (world, m; the centre of mass when not given), on the
    // body's current state: it takes effect from the next pass on.
    std::string applyImpulse(int body, const Vec3& impulse, const std::optional<Vec3>& point);
    // A force (N, world) at `point` held on the body through the next step only.
    std::string applyForce(int body, const Vec3& force, const std::optional<Vec3>& point);

    // Per pair: the coefficients of bodies a and b (the same both ways).
    std::string pairValues(int a, int b, float* friction, float* restitution) const;
    std::string setPairValues(int a, int b, std::optional<float> friction,
                              std::optional<float> restitution);

    std::string setGravity(const Vec3& gravity);
    std::string setDamping(std::optional<float> linear, std::optional<float> angular);
    std::string setMaxTimeStep(float seconds);

    // `out` gets 3 floats a body (position, velocity, angular velocity), 4 (orientation), 9
    // (inertia about the centre of mass, world frame, row by row).
    void positions(float* out) const;
    void orientations(float* out) const;
    void velocities(float* out) const;
    void angularVelocities(float* out) const;
    void inertia(float* out) const;
    std::vector<std::string> names() const;

  private:
    SceneSession() = default;
    std::string checkBody(int body) const;
    // The body's state was changed by hand: it wakes, and the contacts see it anew.
    void changedByHand(RigidBody& body);

    std::unique_ptr<SceneSimulation> scene_;
    std::mutex lock_;
    double time_ = 0.0;
};
