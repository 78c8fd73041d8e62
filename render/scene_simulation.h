#pragma once

#include <array>
#include <optional>
#include <unordered_set>
#include <vector>

#include "math/mat4.h"
#include "render/light.h"
#include "render/shadow_map.h"
#include "sim/grab_spring.h"
#include "sim/simulation.h"

// The simulation a scene file produces: collision through the kit, up to ten lights, and
// drawing of every body through its pieces' display lists.
class SceneSimulation : public Simulation {
  public:
    static constexpr int lightCapacity = 10;
    // The float one step below the nearest to 1/30 (bits 0x3D088888), s.
    static constexpr float DefaultFrameInterval = 0.033333331f;

    SceneSimulation();
    ~SceneSimulation() override;

    // Keeps a copy of the light while fewer than lightCapacity are stored; false when dropped.
    bool addLight(const Light& light);
    // Compiles the lights and the fixed rendering state into `lightList`. Needs the context
    // current; a list built before is deleted.
    void buildLightList();
    // One frame's content: the light list under the current modelview matrix (the view), then
    // the view (translate by t, multiply by the rotation), then an advance by `step` seconds,
    // which draws every body. The modelview matrix is restored afterwards.
    void drawView(const Mat4* viewRotation, float tx, float ty, float tz, float step);
    // Gravity and damping, and the pointer's pull on the body it holds.
    void applyForces(RigidBody* body) override;
    // One piece of a body at the state's position (world, m) and rotation (body -> world).
    void drawBody(Geometry* piece, const Mat4* rotation, const BodyState* state) override;
    // Threads the collision kit measures pairs on (1 to MaxKitThreads); the motion is the
    // same whatever the number. Until set: defaultKitThreads(), one per core. Without the
    // kit's contact model there is one.
    void setWorkerThreads(int threads);
    int workerThreads() const;

    float frameInterval = DefaultFrameInterval; // simulated seconds per displayed frame
    std::array<Light, lightCapacity> lights{};
    int lightCount = 0;
    int missingFiles = 0;   // body and attach statements skipped because their file was not found
    unsigned lightList = 0; // display list; 0 until built
    std::optional<GrabSpring> grab; // a body the user pulls with the pointer
    // Pieces the viewer does not draw; drawing only, the motion never looks at it.
    std::unordered_set<const Geometry*> hiddenPieces;
    // The viewer's shadows of this scene, in its context.
    ShadowMap shadowMap;
    // Pushes a script holds on bodies, added to gravity and damping while they stand, by entry
    // index (empty: none); fixed bodies take none. World frame: N at the centre of mass, N m.
    struct Push {
        Vec3 force;
        Vec3 torque;
    };
    std::vector<Push> pushes;
};
