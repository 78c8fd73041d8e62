#include "sim/rigid_body.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <utility>
#include <vector>

#include "geometry/enclosed_volume.h"

#include "sim/contact_model.h"
#include "sim/free_rotation.h"
#include "sim/mass_properties.h"

namespace {

bool finite(const BodyState& s) {
    return vec3Finite(s.position) && vec3Finite(s.linearMomentum) &&
           vec3Finite(s.angularMomentum) && vec3Finite(s.velocity) &&
           vec3Finite(s.angularVelocity) &&
           std::all_of(std::begin(s.orientation), std::end(s.orientation),
                       [](float e) { return std::isfinite(e); });
}

bool enclosesVolume(const GeometryList* pieces) {
    std::vector<const TriangleMesh*> meshes;
    for (const auto& piece : *pieces)
        meshes.push_back(piece.get());
    // Judged without the planes and the float tensor: a solid too large for those is still one.
    return !negligibleVolume(enclosedVolume(meshes), meshes);
}

void zeroTensor(Mat4* m) {
    std::fill(std::begin(m->m), std::end(m->m), 0.0f);
    m->m[15] = 1.0f;
}

// Rotation matrices and the world-frame inverse inertia of a state from its orientation.
void deriveFrames(BodyState* s, const Mat4* inverseInertia) {
    mat4FromQuaternion(&s->rotation, s->orientation);
    mat4Transpose(&s->rotationTranspose, &s->rotation);
    Mat4 right;
    mat4Multiply(&right, inverseInertia, &s->rotationTranspose);
    mat4Multiply(&s->inverseInertiaWorld, &s->rotation, &right);
}

// Inverse of the 3x3 block of a symmetric inertia tensor, in double precision: a body of
// positive volume has a positive definite tensor however thin, small or light it is, and gets
// its true inverse. Falls back to the general inverse when the tensor is not positive definite.
void invertTensor(Mat4* out, const Mat4& t) {
    auto a = [&t](int r, int c) { return static_cast<double>(t.m[r + 4 * c]); };
    double co[3][3];
    for (int r = 0; r < 3; ++r) {
        for (int c = 0; c < 3; ++c) {
            const int r1 = (r + 1) % 3, r2 = (r + 2) % 3, c1 = (c + 1) % 3, c2 = (c + 2) % 3;
            co[r][c] = a(r1, c1) * a(r2, c2) - a(r1, c2) * a(r2, c1);
        }
    }
    const double det = a(0, 0) * co[0][0] + a(0, 1) * co[0][1] + a(0, 2) * co[0][2];
    if (!(det > 0.0) || !std::isfinite(det)) {
        mat4Inverse(out, &t);
        return;
    }
    mat4Identity(out);
    for (int r = 0; r < 3; ++r) {
        for (int c = 0; c < 3; ++c)
            out->m[r + 4 * c] = static_cast<float>(co[c][r] / det); // adjugate / det
    }
}

} // namespace

RigidBody::RigidBody(ContactModel* model, std::unique_ptr<GeometryList> list, float bodyMass)
    : pieces(list ? std::move(list) : std::make_unique<GeometryList>()) {
    for (const auto& piece : *pieces) {
        piece->computeTrianglePlanes();
    }
    next = &stateA;
    current = &stateB;

    massProperties(&centreOfMass, &inertia, bodyMass, pieces.get());
    const bool solid = enclosesVolume(pieces.get());
    if (!solid || !vec3Finite(centreOfMass) || !mat4Finite(inertia)) {
        // Keep the body finite so that nothing downstream meets NaN; the fault tells the
        // scene loader to refuse it. A true solid of finite mass can only get here by planes
        // or a tensor beyond the range of floats.
        fault = solid && std::isfinite(bodyMass) ? BodyFault::Overflow : BodyFault::NoVolume;
        centreOfMass = Vec3{};
        mat4Identity(&inertia);
    }
    // A body that can move must resist every turn; a moment of 0 or below would make it spin
    // up without end.
    if (fault == BodyFault::None && bodyMass != 0.0f) {
        const PrincipalAxes axes = principalAxes(inertia);
        if (!(std::min({axes.values[0], axes.values[1], axes.values[2]}) > 0.0)) {
            fault = BodyFault::NotPositiveInertia;
            mat4Identity(&inertia);
        }
    }
    invertTensor(&inverseInertia, inertia);
    inverseAxes = principalAxes(inverseInertia);

    // From here on the pieces are in body coordinates: origin at the centre of mass.
    for (const auto& piece : *pieces) {
        for (Vec3& v : piece->vertices) {
            vec3SubFrom(&v, &centreOfMass);
        }
        piece->computeTrianglePlanes();
    }

    BodyState& s = *current;
    s.position = centreOfMass;
    mass = bodyMass;
    flags = 0;
    if (mass == 0.0f) {
        inverseMass = 0.0f;
        zeroTensor(&inertia);
        zeroTensor(&inverseInertia);
        flags |= 1;
    } else {
        inverseMass = 1.0f / mass;
    }
    deriveFrames(&s, &inverseInertia);

    if (model == nullptr) {
        return; // stays unregistered (contactId -1): nothing to collide with
    }
    contactId = model->addBody(this, pieces.get(), fixed() ? 1 : 0);
    if (contactId < 0) {
        if (fault == BodyFault::None) {
            fault = BodyFault::NotRegistered;
        }
        return;
    }
    model->setBodyTransform(contactId, &s.rotation, &s);
}

RigidBody::~RigidBody() = default;

void RigidBody::integrate(float dt) {
    const BodyState& c = *current;
    BodyState& n = *next;
    if (still()) {
        n = c;
        return;
    }
    // Momenta and position, world frame; position advances with the velocity the step starts
    // from.
    Vec3 d;
    vec3Scale(&d, &force, dt);
    vec3Add(&n.linearMomentum, &c.linearMomentum, &d);
    vec3Scale(&d, &c.velocity, dt);
    vec3Add(&n.position, &c.position, &d);
    vec3Scale(&d, &torque, dt);
    vec3Add(&n.angularMomentum, &c.angularMomentum, &d);

    // Orientation: the torque-free turn under the momentum the step starts from.
    turnFreely(n.orientation, c.orientation, c.angularMomentum, inverseAxes, dt);

    deriveFrames(&n, &inverseInertia);
    mat4TransformPoint(&n.angularVelocity, &n.inverseInertiaWorld, &n.angularMomentum);
    // The linear velocity deliberately trails the momentum by one step.
    vec3Scale(&n.velocity, &c.linearMomentum, inverseMass);

    if (fault == BodyFault::None && !finite(n)) {
        fault = BodyFault::NonFiniteState;
    }
}

void RigidBody::swapStates() {
    std::swap(next, current);
}
