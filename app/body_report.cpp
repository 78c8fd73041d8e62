/*
 * Collects the state of one body into a BodyReport and formats it as label and value lines.
 * reportBody copies the values out of the simulation and calls principalMoments, quaternionAngles
 * and pairImpulse for the derived ones; reportLines then works from that copy and goes back to the
 * simulation just for the names of touching bodies. Entry numbers are used as indices without a
 * range check, so callers must pass valid ones.
 */
#include "app/body_report.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <filesystem>

#include "sim/contact_model.h"
#include "sim/contact_snapshot.h"
#include "sim/simulation.h"

namespace {

std::string number(double value, int precision = 4) {
    char digits[64];
    const auto end =
        std::to_chars(digits, digits + sizeof digits, value, std::chars_format::general, precision)
            .ptr;
    return std::string(digits, end);
}

// Components far below the largest one are rounding left by the transforms: shown as 0.
std::string vector(const Vec3& v) {
    // The limit is relative to the vector itself, so tiny vectors keep their digits: (1, 1e-8, 0)
    // prints as (1, 0, 0), but (1e-8, 0, 0) keeps its first component. With <= a zero vector
    // passes too, and a negative zero loses its sign.
    const float largest = std::max({std::fabs(v.x), std::fabs(v.y), std::fabs(v.z)});
    const auto part = [largest](float c) {
        return number(std::fabs(c) <= 1e-6f * largest ? 0.0f : c);
    };
    return "(" + part(v.x) + ", " + part(v.y) + ", " + part(v.z) + ")";
}

} // namespace

std::string bodyName(const Simulation& simulation, int entry) {
    std::string name = "#" + std::to_string(entry);
    const RigidBody& body = *simulation.entries[entry].body;
    // A body without pieces goes by its number alone, such as "#3".
    if (body.pieces->count() > 0) {
        const std::string& file = (*body.pieces)[0]->fileName;
        name += " " + std::filesystem::path(file).filename().string();
    }
    return name;
}

// Jacobi rotations on the symmetric 3x3 block until the off-diagonal part vanishes.
std::array<float, 3> principalMoments(const Mat4& inertia) {
    // Works in double on a copy; the matrix is stored by columns, so row r, column c is element r
    // + 4c.
    double a[3][3];
    for (int r = 0; r < 3; ++r) {
        for (int c = 0; c < 3; ++c) {
            a[r][c] = inertia.m[r + 4 * c];
        }
    }
    for (int sweep = 0; sweep < 50; ++sweep) {
        const double off = a[0][1] * a[0][1] + a[0][2] * a[0][2] + a[1][2] * a[1][2];
        const double diagonal = a[0][0] * a[0][0] + a[1][1] * a[1][1] + a[2][2] * a[2][2];
        // Compares squares, so the off-diagonal part has to shrink to about 1e-12 of the diagonal,
        // whatever the size of the body. Written with a negation so that NaN ends the loop as
        // well; a zero matrix stops at once.
        if (!(off > 1e-24 * diagonal)) {
            break;
        }
        for (int p = 0; p < 2; ++p) {
            for (int q = p + 1; q < 3; ++q) {
                // A zero element needs no rotation, and theta below would divide by it.
                if (a[p][q] == 0.0) {
                    continue;
                }
                // t is the tangent of the rotation angle that makes a[p][q] zero, taken as the
                // smaller of two roots so that the turn is at most 45 degrees. With 2 and 2 on the
                // diagonal and 1 beside them, theta is 0, t is 1, c and s are 0.7071, and the
                // diagonal becomes 1 and 3.
                const double theta = (a[q][q] - a[p][p]) / (2.0 * a[p][q]);
                const double t =
                    (theta >= 0 ? 1.0 : -1.0) / (std::fabs(theta) + std::sqrt(theta * theta + 1.0));
                const double c = 1.0 / std::sqrt(t * t + 1.0);
                const double s = t * c;
                // Columns first, then rows: both halves are needed to keep the matrix symmetric
                // and its eigenvalues unchanged. A later rotation can make an element nonzero
                // again that an earlier one cleared, hence the repeated sweeps.
                for (int k = 0; k < 3; ++k) {
                    const double kp = a[k][p], kq = a[k][q];
                    a[k][p] = c * kp - s * kq;
                    a[k][q] = s * kp + c * kq;
                }
                for (int k = 0; k < 3; ++k) {
                    const double pk = a[p][k], qk = a[q][k];
                    a[p][k] = c * pk - s * qk;
                    a[q][k] = s * pk + c * qk;
                }
            }
        }
    }
    std::array<float, 3> moments = {static_cast<float>(a[0][0]), static_cast<float>(a[1][1]),
                                    static_cast<float>(a[2][2])};
    std::sort(moments.begin(), moments.end());
    return moments;
}

// Returns yaw in x, pitch in y and roll in z. For (0.7071, 0, 0, 0.7071) yaw is atan2(1, 0), 90
// degrees, and the other two are 0.
Vec3 quaternionAngles(const float* q) {
    const double w = q[0], x = q[1], y = q[2], z = q[3];
    constexpr double degrees = 180.0 / 3.14159265358979323846;
    const double roll = std::atan2(2.0 * (w * x + y * z), 1.0 - 2.0 * (x * x + y * y));
    // Rounding can carry the sine just past 1, where asin would give NaN.
    const double sinePitch = std::clamp(2.0 * (w * y - z * x), -1.0, 1.0);
    const double pitch = std::asin(sinePitch);
    const double yaw = std::atan2(2.0 * (w * z + x * y), 1.0 - 2.0 * (y * y + z * z));
    return {static_cast<float>(yaw * degrees), static_cast<float>(pitch * degrees),
            static_cast<float>(roll * degrees)};
}

// Takes the first record that matches. The stored impulse has the sign for body0, so a record of 2
// for (A, B) is returned as -2 when asked for (B, A).
float pairImpulse(const ContactModel& model, const RigidBody* a, const RigidBody* b) {
    for (const ResolvedPair& p : model.trace.resolvedPairs) {
        if (p.body0 == a && p.body1 == b) {
            return p.impulse;
        }
        if (p.body0 == b && p.body1 == a) {
            return -p.impulse;
        }
    }
    return 0.0f;
}

BodyReport reportBody(const Simulation& simulation, int entry) {
    BodyReport r;
    r.entry = entry;
    const RigidBody& body = *simulation.entries[entry].body;
    const BodyState& s = *body.current;
    r.name = bodyName(simulation, entry);
    for (const auto& piece : *body.pieces) {
        r.files.push_back(piece->fileName);
    }
    r.mass = body.mass;
    r.fixed = body.fixed();
    r.asleep = body.asleep;
    r.centreOfMass = body.centreOfMass;
    r.inertia = body.inertia;
    r.principal = principalMoments(body.inertia);
    r.position = s.position;
    std::copy(s.orientation, s.orientation + 4, r.orientation.begin());
    r.angles = quaternionAngles(s.orientation);
    r.velocity = s.velocity;
    r.angularVelocity = s.angularVelocity;
    // A fixed body keeps the default energy of 0. The turning part is half the dot product of
    // angular velocity and angular momentum, which needs no inertia in world axes.
    if (!r.fixed) {
        const double linear = vec3Dot(&s.velocity, &s.velocity);
        const double angular = vec3Dot(&s.angularVelocity, &s.angularMomentum);
        r.kineticEnergy = 0.5 * body.mass * linear + 0.5 * angular;
    }
    const ContactModel& model = *simulation.contactModel;
    // Too many detections have passed since the pairs were recorded: the report goes out without
    // contacts, and reportLines then says "none".
    if (model.trace.detections - model.trace.pairsDetection > ContactMarkDetections) {
        return r;
    }
    // Bodies are matched by address; the inspected one may stand on either side of a pair, and
    // `first` decides which body is the other and whether the normal is turned round.
    for (const DetectedPair& p : model.trace.detectedPairs) {
        const bool first = p.body0 == &body;
        if (!first && p.body1 != &body) {
            continue;
        }
        const RigidBody* other = first ? p.body1 : p.body0;
        if (other == nullptr) {
            continue;
        }
        ContactReport c;
        c.other = other->entryIndex;
        c.gap = p.gap;
        // The pair's normal points from body1 towards body0.
        c.normal = first ? p.normal : Vec3{-p.normal.x, -p.normal.y, -p.normal.z};
        // The sign depends on the order of the pair, so the report keeps the size alone.
        c.impulse = std::fabs(pairImpulse(model, p.body0, p.body1));
        r.contacts.push_back(c);
    }
    return r;
}

std::vector<std::pair<std::string, std::string>> reportLines(const Simulation& simulation,
                                                             const BodyReport& r) {
    std::vector<std::pair<std::string, std::string>> lines;
    lines.push_back({"body", r.name});
    for (const std::string& file : r.files) {
        lines.push_back({"file", file});
    }
    lines.push_back({"mass", r.fixed ? "fixed" : number(r.mass) + " kg"});
    lines.push_back({"centre of mass", vector(r.centreOfMass) + " m in file coordinates"});
    const Mat4& i = r.inertia;
    // One line per matrix row, with the label on the first. Each row is cleaned of rounding
    // against its own largest element.
    for (int row = 0; row < 3; ++row) {
        lines.push_back(
            {row == 0 ? "inertia (kg m^2)" : "", vector({i.m[row], i.m[row + 4], i.m[row + 8]})});
    }
    lines.push_back({"principal moments", number(r.principal[0]) + ", " + number(r.principal[1]) +
                                              ", " + number(r.principal[2]) + " kg m^2"});
    lines.push_back({"position", vector(r.position) + " m"});
    lines.push_back({"orientation", "(" + number(r.orientation[0]) + ", " +
                                        number(r.orientation[1]) + ", " + number(r.orientation[2]) +
                                        ", " + number(r.orientation[3]) + ") w, x, y, z"});
    lines.push_back({"angles", "yaw " + number(r.angles.x) + ", pitch " + number(r.angles.y) +
                                   ", roll " + number(r.angles.z) + " degrees"});
    lines.push_back({"velocity", vector(r.velocity) + " m/s"});
    lines.push_back({"angular velocity", vector(r.angularVelocity) + " rad/s"});
    lines.push_back({"kinetic energy", number(r.kineticEnergy) + " J"});
    lines.push_back({"asleep", r.asleep ? "yes" : "no"});
    if (r.contacts.empty()) {
        lines.push_back({"contacts", "none"});
    }
    for (const ContactReport& c : r.contacts) {
        lines.push_back({"contact with", bodyName(simulation, c.other)});
        // From metres to millimetres: a gap of -0.00125 reads "-1.25 mm", an overlap.
        lines.push_back({"  gap", number(c.gap * 1000.0, 3) + " mm"});
        lines.push_back({"  normal", vector(c.normal)});
        lines.push_back({"  impulse", number(c.impulse) + " N s"});
    }
    return lines;
}
