#include "sim/free_rotation.h"

#include <cmath>

namespace {

struct Quat {
    double w, x, y, z;
};

Quat product(const Quat& a, const Quat& b) {
    return {a.w * b.w - a.x * b.x - a.y * b.y - a.z * b.z,
            a.w * b.x + a.x * b.w + a.y * b.z - a.z * b.y,
            a.w * b.y - a.x * b.z + a.y * b.w + a.z * b.x,
            a.w * b.z + a.x * b.y - a.y * b.x + a.z * b.w};
}

// v in the frame that q turns into the frame it comes from: q^* v q.
void intoFrame(double out[3], const Quat& q, const double v[3]) {
    const Quat p{0.0, v[0], v[1], v[2]};
    const Quat r = product(product(Quat{q.w, -q.x, -q.y, -q.z}, p), q);
    out[0] = r.x;
    out[1] = r.y;
    out[2] = r.z;
}

// The exact spin about principal axis i for `time` seconds: the body turns about that axis at
// the rate its share of the momentum gives, and the momentum's principal components turn
// the other way (the world-frame momentum stays as it is).
void spinAbout(int i, double time, const double inverseMoment[3], Quat* frame, double l[3]) {
    const double angle = inverseMoment[i] * l[i] * time; // rad
    const double ch = std::cos(0.5 * angle), sh = std::sin(0.5 * angle);
    const double c = 1.0 - 2.0 * sh * sh, s = 2.0 * sh * ch; // of the whole angle
    const int j = (i + 1) % 3, k = (i + 2) % 3;
    const double lj = l[j], lk = l[k];
    l[j] = c * lj + s * lk;
    l[k] = -s * lj + c * lk;
    double half[3] = {0, 0, 0};
    half[i] = sh;
    *frame = product(*frame, Quat{ch, half[0], half[1], half[2]});
}

} // namespace

void turnFreely(float out[4], const float orientation[4], const Vec3& momentum,
                const PrincipalAxes& inverse, float dt) {
    if (momentum.x == 0.0f && momentum.y == 0.0f && momentum.z == 0.0f) {
        for (int i = 0; i < 4; ++i) // no turn, and no rounding through the principal frame
            out[i] = orientation[i];
        return;
    }
    const Quat axes{inverse.frame[0], inverse.frame[1], inverse.frame[2], inverse.frame[3]};
    // World <- principal.
    Quat frame =
        product(Quat{orientation[0], orientation[1], orientation[2], orientation[3]}, axes);
    const double world[3] = {momentum.x, momentum.y, momentum.z};
    double l[3];
    intoFrame(l, frame, world);
    const double h = dt;
    spinAbout(0, 0.5 * h, inverse.values, &frame, l);
    spinAbout(1, 0.5 * h, inverse.values, &frame, l);
    spinAbout(2, h, inverse.values, &frame, l);
    spinAbout(1, 0.5 * h, inverse.values, &frame, l);
    spinAbout(0, 0.5 * h, inverse.values, &frame, l);
    // Back to world <- body.
    const Quat q = product(frame, Quat{axes.w, -axes.x, -axes.y, -axes.z});
    const double length = std::sqrt(q.w * q.w + q.x * q.x + q.y * q.y + q.z * q.z);
    out[0] = static_cast<float>(q.w / length);
    out[1] = static_cast<float>(q.x / length);
    out[2] = static_cast<float>(q.y / length);
    out[3] = static_cast<float>(q.z / length);
}
