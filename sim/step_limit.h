#pragma once

#include <span>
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

    // What one call works with, by position in its list of bodies.
    struct Scratch;
    // limitTrial for the pairs among `bodies` (entry indices) alone: an island's bodies and the
    // fixed ones. Calls with scratches of their own may run at once, once learnShapes has seen
    // every entry.
    float limitTrial(const std::vector<BodyEntry>& entries, std::span<const int> bodies,
                     float reached, float trial, Scratch* scratch) const;
    // The shapes of bodies not seen before; bodies keep their shape for good.
    void learnShapes(const std::vector<BodyEntry>& entries);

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
    // Longest the pass may be for entries i and j with those boxes, s.
    float pairTime(const std::vector<BodyEntry>& entries, std::size_t i, std::size_t j,
                   const Box& a, const Box& b) const;

  public:
    struct Scratch {
        std::vector<float> speeds; // m/s
        std::vector<int> thin;     // positions of bodies thin enough for some pair to cross
        std::vector<char> isThin;
        std::vector<Box> boxes;
    };

  private:
    std::vector<Shape> shapes_; // by entry
    std::vector<int> all_;      // every entry index, for the world's calls
    Scratch scratch_;           // of the world's calls
};
