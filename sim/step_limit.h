#pragma once

#include <vector>

#include "sim/body_state.h"

class RigidBody;
struct BodyEntry;

// Keeps a tentative pass short enough that no body can pass through another within it.
//
// Interpenetration is only looked for at the end of a pass, so two bodies that close on each
// other by more than their thicknesses in one pass can end on the far side of each other with
// nothing found. This bounds the pass instead: a pair whose boxes can meet within
// the pass may close by at most a share of the thinner body's thickness, so that the end of
// the pass finds them apart or in an overlap shallower than either body, which halving then
// takes back. A body's thickness is its least extent along its principal axes, its speed that
// of its fastest point (centre speed plus spin times the bounding radius), both from the
// state the pass starts from: positions advance with exactly those velocities.
class StepLimit {
  public:
    // Share of the thinner body's thickness a pair may close by in one pass.
    static constexpr float ThicknessShare = 0.5f;

    // The end of the next pass, in (reached, trial]: `trial` unless some pair could close by
    // more than its share, then earlier. Seconds within the sub-step.
    float limitTrial(const std::vector<BodyEntry>& entries, float reached, float trial);

  private:
    struct Shape {
        float thickness = 0.0f; // m, least extent along the principal axes
        float radius = 0.0f;    // m, farthest vertex from the centre of mass
        // The box along those axes that holds the body, in the body frame: its centre (m from
        // the centre of mass), its axes and half its extents along them (m).
        Vec3 middle;
        Vec3 axes[3];
        float half[3] = {0, 0, 0};
    };
    // A world-frame box around a body, m.
    struct Box {
        Vec3 centre, half;
    };
    static Box worldBox(const Shape& shape, const BodyState& s);
    // How far apart two boxes are along the axis that parts them most; below 0 they overlap.
    static float separation(const Box& a, const Box& b);
    // The shapes of bodies not seen before; bodies keep their shape for good.
    void learnShapes(const std::vector<BodyEntry>& entries);

    std::vector<Shape> shapes_; // by entry
    std::vector<float> speeds_; // by entry, m/s, of the latest call
    std::vector<int> fast_;     // entries that can close by more than their share alone
    std::vector<Box> boxes_;    // by entry, of the latest call that looked at pairs
};
