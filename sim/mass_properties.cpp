#include "sim/mass_properties.h"

#include <cmath>
#include <limits>

// Polyhedral mass properties after Mirtich (1996): the divergence theorem turns volume integrals
// into face integrals, Green's theorem turns those into closed-form sums over each face's edges
// projected on a coordinate plane. All sums are in double precision; inputs and results are
// float. The sums live on the stack, so the computation is re-entrant.

namespace {

struct VolumeIntegrals {
    double T0 = 0;            // volume
    double T1[3] = {0, 0, 0}; // integrals of x, y, z
    double T2[3] = {0, 0, 0}; // integrals of x^2, y^2, z^2
    double TP[3] = {0, 0, 0}; // integrals of xy, yz, zx
};

struct ProjectionIntegrals {
    double P1 = 0, Pa = 0, Pb = 0, Paa = 0, Pab = 0, Pbb = 0, Paaa = 0, Paab = 0, Pabb = 0,
           Pbbb = 0;
};

struct FaceIntegrals {
    double Fa, Fb, Fc, Faa, Fbb, Fcc, Faaa, Fbbb, Fccc, Faab, Fbbc, Fcca;
};

double coordinate(const Vec3& v, int axis) {
    return axis == 0 ? v.x : (axis == 1 ? v.y : v.z);
}

// Integrals of 1, a, b, a^2, ab, b^2, a^3, a^2 b, a b^2, b^3 over the face's projection on
// the A-B plane, edge by edge in corner order.
ProjectionIntegrals projectionIntegrals(const Vec3* corners[3], int A, int B) {
    ProjectionIntegrals p;
    for (int e = 0; e < 3; ++e) {
        const double a0 = coordinate(*corners[e], A);
        const double b0 = coordinate(*corners[e], B);
        const double a1 = coordinate(*corners[(e + 1) % 3], A);
        const double b1 = coordinate(*corners[(e + 1) % 3], B);
        const double da = a1 - a0;
        const double db = b1 - b0;
        const double a0_2 = a0 * a0, a0_3 = a0_2 * a0, a0_4 = a0_3 * a0;
        const double b0_2 = b0 * b0, b0_3 = b0_2 * b0, b0_4 = b0_3 * b0;
        const double a1_2 = a1 * a1, a1_3 = a1_2 * a1;
        const double b1_2 = b1 * b1, b1_3 = b1_2 * b1;

        const double C1 = a1 + a0;
        const double Ca = a1 * C1 + a0_2;
        const double Caa = a1 * Ca + a0_3;
        const double Caaa = a1 * Caa + a0_4;
        const double Cb = b1 * (b1 + b0) + b0_2;
        const double Cbb = b1 * Cb + b0_3;
        const double Cbbb = b1 * Cbb + b0_4;
        const double Cab = 3 * a1_2 + 2 * a1 * a0 + a0_2;
        const double Kab = a1_2 + 2 * a1 * a0 + 3 * a0_2;
        const double Caab = a0 * Cab + 4 * a1_3;
        const double Kaab = a1 * Kab + 4 * a0_3;
        const double Cabb = 4 * b1_3 + 3 * b1_2 * b0 + 2 * b1 * b0_2 + b0_3;
        const double Kabb = b1_3 + 2 * b1_2 * b0 + 3 * b1 * b0_2 + 4 * b0_3;

        p.P1 += db * C1;
        p.Pa += db * Ca;
        p.Paa += db * Caa;
        p.Paaa += db * Caaa;
        p.Pb += da * Cb;
        p.Pbb += da * Cbb;
        p.Pbbb += da * Cbbb;
        p.Pab += db * (b1 * Cab + b0 * Kab);
        p.Paab += db * (b1 * Caab + b0 * Kaab);
        p.Pabb += da * (a1 * Cabb + a0 * Kabb);
    }
    p.P1 /= 2.0;
    p.Pa /= 6.0;
    p.Paa /= 12.0;
    p.Paaa /= 20.0;
    p.Pb /= -6.0;
    p.Pbb /= -12.0;
    p.Pbbb /= -20.0;
    p.Pab /= 24.0;
    p.Paab /= 60.0;
    p.Pabb /= -60.0;
    return p;
}

// Surface integrals over the face itself, from its projection and its plane n . p + w = 0.
FaceIntegrals faceIntegrals(const Vec3* corners[3], const double n[3], double w, int A, int B,
                            int C) {
    const ProjectionIntegrals p = projectionIntegrals(corners, A, B);
    const double nA = n[A], nB = n[B];
    const double k1 = 1.0 / n[C], k2 = k1 * k1, k3 = k2 * k1, k4 = k3 * k1;
    FaceIntegrals f;
    f.Fa = k1 * p.Pa;
    f.Fb = k1 * p.Pb;
    f.Fc = -k2 * (nA * p.Pa + nB * p.Pb + w * p.P1);
    f.Faa = k1 * p.Paa;
    f.Fbb = k1 * p.Pbb;
    f.Fcc = k3 * (nA * nA * p.Paa + 2 * nA * nB * p.Pab + nB * nB * p.Pbb +
                  w * (2 * (nA * p.Pa + nB * p.Pb) + w * p.P1));
    f.Faaa = k1 * p.Paaa;
    f.Fbbb = k1 * p.Pbbb;
    f.Fccc = -k4 * (nA * nA * nA * p.Paaa + 3 * nA * nA * nB * p.Paab + 3 * nA * nB * nB * p.Pabb +
                    nB * nB * nB * p.Pbbb +
                    3 * w * (nA * nA * p.Paa + 2 * nA * nB * p.Pab + nB * nB * p.Pbb) +
                    w * w * (3 * (nA * p.Pa + nB * p.Pb) + w * p.P1));
    f.Faab = k1 * p.Paab;
    f.Fbbc = -k2 * (nA * p.Pabb + nB * p.Pbbb + w * p.Pbb);
    f.Fcca = k3 * (nA * nA * p.Paaa + 2 * nA * nB * p.Paab + nB * nB * p.Pabb +
                   w * (2 * (nA * p.Paa + nB * p.Pab) + w * p.Pa));
    return f;
}

VolumeIntegrals volumeIntegrals(const GeometryList* pieces) {
    VolumeIntegrals t;
    if (pieces == nullptr) {
        return t;
    }
    for (const auto& piece : *pieces) {
        const int vertexCount = piece->vertexCount();
        for (const Triangle& tri : piece->triangles) {
            const Vec3* corners[3];
            bool usable = true;
            for (int k = 0; k < 3; ++k) {
                const int i = tri.indices[k];
                usable = usable && i >= 0 && i < vertexCount && vec3Finite(piece->vertices[i]);
                corners[k] = usable ? &piece->vertices[i] : nullptr;
            }
            if (!usable) {
                // A face that cannot be placed leaves the solid undefined.
                t.T0 = std::numeric_limits<double>::quiet_NaN();
                return t;
            }
            if (!vec3Finite(tri.normal) || !std::isfinite(tri.offset)) {
                continue; // zero area: the face adds nothing to any integral
            }
            const double n[3] = {tri.normal.x, tri.normal.y, tri.normal.z};
            const double ax = std::fabs(n[0]), ay = std::fabs(n[1]), az = std::fabs(n[2]);
            // Drop the axis of the largest normal component; ties go to the later axis.
            const int C = (ax > ay && ax > az) ? 0 : (ay > az ? 1 : 2);
            const int A = (C + 1) % 3;
            const int B = (A + 1) % 3;
            const FaceIntegrals f = faceIntegrals(corners, n, tri.offset, A, B, C);

            t.T0 += n[0] * (A == 0 ? f.Fa : (B == 0 ? f.Fb : f.Fc));
            t.T1[A] += n[A] * f.Faa;
            t.T1[B] += n[B] * f.Fbb;
            t.T1[C] += n[C] * f.Fcc;
            t.T2[A] += n[A] * f.Faaa;
            t.T2[B] += n[B] * f.Fbbb;
            t.T2[C] += n[C] * f.Fccc;
            t.TP[A] += n[A] * f.Faab;
            t.TP[B] += n[B] * f.Fbbc;
            t.TP[C] += n[C] * f.Fcca;
        }
    }
    for (int i = 0; i < 3; ++i) {
        t.T1[i] /= 2.0;
        t.T2[i] /= 3.0;
        t.TP[i] /= 2.0;
    }
    return t;
}

// Writes a symmetric tensor element into both of its places.
void setPair(Mat4* m, int i, int j, double value) {
    m->m[i] = static_cast<float>(value);
    m->m[j] = static_cast<float>(value);
}

} // namespace

void massProperties(Vec3* centre, Mat4* inertia, float mass, const GeometryList* pieces) {
    mat4Identity(inertia);
    const VolumeIntegrals t = volumeIntegrals(pieces);
    // Density from the mass: an inward-facing solid has negative T0 and the sign cancels.
    const double density = mass / t.T0;
    *centre = Vec3{static_cast<float>(t.T1[0] / t.T0), static_cast<float>(t.T1[1] / t.T0),
                   static_cast<float>(t.T1[2] / t.T0)};

    // About the origin of the pieces' coordinates.
    float* J = inertia->m;
    J[0] = static_cast<float>(density * (t.T2[1] + t.T2[2]));
    J[5] = static_cast<float>(density * (t.T2[2] + t.T2[0]));
    J[10] = static_cast<float>(density * (t.T2[0] + t.T2[1]));
    setPair(inertia, 1, 4, -density * t.TP[0]);
    setPair(inertia, 6, 9, -density * t.TP[1]);
    setPair(inertia, 2, 8, -density * t.TP[2]);

    // Parallel-axis shift to the centre of mass, with the centre as stored.
    const double m = mass;
    const double rx = centre->x, ry = centre->y, rz = centre->z;
    J[0] = static_cast<float>(J[0] - m * (ry * ry + rz * rz));
    J[5] = static_cast<float>(J[5] - m * (rz * rz + rx * rx));
    J[10] = static_cast<float>(J[10] - m * (rx * rx + ry * ry));
    setPair(inertia, 1, 4, J[1] + m * rx * ry);
    setPair(inertia, 6, 9, J[6] + m * ry * rz);
    setPair(inertia, 2, 8, J[2] + m * rz * rx);
}

double meshVolume(const GeometryList* pieces) {
    return volumeIntegrals(pieces).T0;
}
