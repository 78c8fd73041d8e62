#pragma once

#include <vector>

#include "sim/body_state.h"

class RigidBody;
struct BodyEntry;

// Keeps a tentative pass short enough that no body can pass through another within it.
//
// Interpenetration is only looked for at the end of a pass, so two bodies that close on each
// other by more than their widths together in one pass can end on the far side of each other
// with nothing found; and the collision kit judges surfaces, so a body that ends wholly inside
// another is not found either. This bounds the pass instead. Each body is held in a box along
// the principal axes of its vertices. For a pair whose boxes can meet within the pass, along
// each of the six axes of the two boxes, the pair may close by at most a share of the room
// there: the two widths together, or, where one box would fit inside the other, the narrower
// width. The end of the pass then finds them apart or in a partial overlap, which halving
// takes back. Speeds come from the state the pass starts from (positions advance with exactly
// those velocities); spin counts as the speed of the farthest vertex, in every direction.
class StepLimit {
  public:
    // Share of the room along an axis that a pair may close by in one pass.
    static constexpr float WidthShare = 0.5f;

    // The end of the next pass, in (reached, trial]: `trial` unless some pair could close by
    // more than its share, then earlier. Seconds within the sub-step.
    float limitTrial(const std::vector<BodyEntry>& entries, float reached, float trial);

  private:
    struct Shape {
        float thickness = 0.0f; // m, least extent along the box's axes
        float radius = 0.0f;    // m, farthest vertex from the centre of mass
        // The box along those axes that holds the body, in the body frame: its centre (m from
        // the centre of mass), its axes and half its extents along them (m).
        Vec3 middle;
        Vec3 axes[3];
        float half[3] = {0, 0, 0};
    };
    // A body's box in the world frame, m: its centre, its axes and half its extents along
    // them, and half the extents of the axis-aligned box around it.
    struct Box {
        Vec3 centre;
        Vec3 axes[3];
        float half[3] = {0, 0, 0};
        Vec3 bounds;
        float width(const Vec3& direction) const; // along a unit direction
    };
    static Box worldBox(const Shape& shape, const BodyState& s);
    // How far apart two boxes' bounds are along the axis that parts them most; below 0 they
    // overlap.
    static float separation(const Box& a, const Box& b);
    // Longest the pass may be for entries i and j, s.
    float pairTime(const std::vector<BodyEntry>& entries, std::size_t i, std::size_t j) const;
    // The shapes of bodies not seen before; bodies keep their shape for good.
    void learnShapes(const std::vector<BodyEntry>& entries);

    std::vector<Shape> shapes_; // by entry
    std::vector<float> speeds_; // by entry, m/s, of the latest call
    std::vector<int> thin_;     // entries thin enough for some pair to cross in the pass
    std::vector<char> isThin_;  // by entry
    std::vector<Box> boxes_;    // by entry, of the latest call that looked at pairs
};
