// Centre of pressure of a contact's support region. World frame; velocities in m/s, impulses
// in N s, lengths in m. The solve runs in double: the offsets are up to a body's size, the
// slopes of the normal velocity over them tiny, and float cancelled them away.
#include "sim/contact_support.h"

#include <algorithm>
#include <cmath>

#include "math/mat4.h"
#include "sim/rigid_body.h"

namespace {

struct D3 {
    double x = 0, y = 0, z = 0;
};
D3 d3(const Vec3& v) {
    return {v.x, v.y, v.z};
}
D3 operator+(const D3& a, const D3& b) {
    return {a.x + b.x, a.y + b.y, a.z + b.z};
}
D3 operator-(const D3& a, const D3& b) {
    return {a.x - b.x, a.y - b.y, a.z - b.z};
}
D3 operator*(double s, const D3& a) {
    return {s * a.x, s * a.y, s * a.z};
}
double dot(const D3& a, const D3& b) {
    return a.x * b.x + a.y * b.y + a.z * b.z;
}
D3 cross(const D3& a, const D3& b) {
    return {a.y * b.z - a.z * b.y, a.z * b.x - a.x * b.z, a.x * b.y - a.y * b.x};
}
D3 apply(const Mat4& m, const D3& v) { // the 3x3 block, column-major
    return {m.m[0] * v.x + m.m[4] * v.y + m.m[8] * v.z, m.m[1] * v.x + m.m[5] * v.y + m.m[9] * v.z,
            m.m[2] * v.x + m.m[6] * v.y + m.m[10] * v.z};
}

// Solves the n x n system (n <= 3) a x = b by elimination with pivoting; false if singular.
bool solve(int n, double a[3][3], double b[3], double x[3]) {
    for (int col = 0; col < n; ++col) {
        int pivot = col;
        for (int r = col + 1; r < n; ++r) {
            if (std::fabs(a[r][col]) > std::fabs(a[pivot][col]))
                pivot = r;
        }
        if (!(std::fabs(a[pivot][col]) > 0.0))
            return false;
        std::swap(a[col], a[pivot]);
        std::swap(b[col], b[pivot]);
        for (int r = col + 1; r < n; ++r) {
            const double f = a[r][col] / a[col][col];
            for (int k = col; k < n; ++k)
                a[r][k] -= f * a[col][k];
            b[r] -= f * b[col];
        }
    }
    for (int r = n - 1; r >= 0; --r) {
        double s = b[r];
        for (int k = r + 1; k < n; ++k)
            s -= a[r][k] * x[k];
        x[r] = s / a[r][r];
    }
    return std::isfinite(x[0]) && std::isfinite(x[1]) && std::isfinite(x[2]);
}

// The region in coordinates along `dims` tangent axes of the contact plane.
struct Region {
    int dims = 0; // 2: an area, 1: a segment, 0: a point
    D3 axis[2];
    double at[Contact::SupportCornersAtMost][2] = {};
};

Region regionOf(const Contact& c) {
    Region g;
    const D3 n = d3(c.normal);
    double farthest = 0.0;
    int a = 0, b = 0;
    for (int i = 0; i < c.supportCount; ++i) {
        for (int k = i + 1; k < c.supportCount; ++k) {
            const D3 d = d3(c.supportOffset[k]) - d3(c.supportOffset[i]);
            const double l = dot(d, d);
            if (l > farthest) {
                farthest = l, a = i, b = k;
            }
        }
    }
    const double size = std::sqrt(farthest);
    if (!(size > 1e-6))
        return g;
    D3 u = d3(c.supportOffset[b]) - d3(c.supportOffset[a]);
    u = u - dot(u, n) * n;
    u = (1.0 / std::sqrt(dot(u, u))) * u;
    const D3 v = cross(n, u);
    g.axis[0] = u;
    g.axis[1] = v;
    double lo = INFINITY, hi = -INFINITY;
    for (int k = 0; k < c.supportCount; ++k) {
        g.at[k][0] = dot(d3(c.supportOffset[k]), u);
        g.at[k][1] = dot(d3(c.supportOffset[k]), v);
        lo = std::min(lo, g.at[k][1]);
        hi = std::max(hi, g.at[k][1]);
    }
    // Narrower than a thousandth of its length: an edge, whatever rounding says.
    g.dims = hi - lo > 1e-3 * size ? 2 : 1;
    return g;
}

// Whether (p, q) lies in the region (corners in order, either way round); if not, the nearest
// point of its boundary.
bool clampToRegion(const Contact& c, const Region& g, double* p, double* q) {
    if (g.dims == 1) {
        double lo = g.at[0][0], hi = g.at[0][0];
        for (int k = 1; k < c.supportCount; ++k) {
            lo = std::min(lo, g.at[k][0]);
            hi = std::max(hi, g.at[k][0]);
        }
        const double clamped = std::clamp(*p, lo, hi);
        const bool inside = clamped == *p;
        *p = clamped;
        *q = 0.0;
        return inside;
    }
    const int n = c.supportCount;
    double area = 0.0;
    for (int k = 0; k < n; ++k) {
        const double* a = g.at[k];
        const double* b = g.at[(k + 1) % n];
        area += a[0] * b[1] - a[1] * b[0];
    }
    const double turn = area >= 0.0 ? 1.0 : -1.0;
    bool inside = true;
    double best = INFINITY, bp = *p, bq = *q;
    for (int k = 0; k < n; ++k) {
        const double* a = g.at[k];
        const double* b = g.at[(k + 1) % n];
        const double ex = b[0] - a[0], ey = b[1] - a[1];
        if (turn * (ex * (*q - a[1]) - ey * (*p - a[0])) < 0.0)
            inside = false;
        const double l2 = ex * ex + ey * ey;
        const double t = l2 > 0.0 ? std::clamp(((*p - a[0]) * ex + (*q - a[1]) * ey) / l2, 0.0, 1.0)
                                  : 0.0;
        const double x = a[0] + t * ex, y = a[1] + t * ey;
        const double d = (x - *p) * (x - *p) + (y - *q) * (y - *q);
        if (d < best) {
            best = d, bp = x, bq = y;
        }
    }
    if (!inside) {
        *p = bp;
        *q = bq;
    }
    return inside;
}

// The change of (normal velocity at the contact point, slope of the normal velocity along
// each axis) per unit normal impulse applied `d` away from the contact point.
void effect(const Contact& c, const D3 r[2], const Region& g, const D3& d, double out[3]) {
    const D3 n = d3(c.normal);
    const RigidBody* bodies[2] = {c.body0, c.body1};
    D3 spin;
    out[0] = static_cast<double>(c.body0->inverseMass) + c.body1->inverseMass;
    for (int b = 0; b < 2; ++b) {
        const D3 turned = apply(bodies[b]->current->inverseInertiaWorld, cross(r[b] + d, n));
        spin = spin + turned;
        out[0] += dot(cross(r[b], n), turned);
    }
    const D3 slope = cross(n, spin);
    out[1] = dot(slope, g.axis[0]);
    out[2] = dot(slope, g.axis[1]);
}

PressurePoint worstCorner(const Contact& c) {
    int worst = 0;
    float deficit = -INFINITY;
    for (int k = 0; k < c.supportCount; ++k) {
        const float d = c.supportLeast[k] - supportNormalVelocity(c, k);
        if (d > deficit) {
            deficit = d;
            worst = k;
        }
    }
    return {c.supportOffset[worst], c.supportLeast[worst]};
}

} // namespace

float supportNormalVelocity(const Contact& c, int k) {
    return c.normalVelocity + vec3Dot(&c.relativeSpin, &c.supportLever[k]);
}

PressurePoint pressurePoint(const Contact& c) {
    if (c.supportCount < 2)
        return {Vec3{}, c.leastNormalVelocity};
    const Region g = regionOf(c);
    if (g.dims == 0)
        return worstCorner(c);
    const int dims = g.dims;
    const int n = dims + 1;

    // The least normal velocities as a plane (a line) over the region: least squares.
    double m[3][3] = {}, rhs[3] = {}, fit[3] = {};
    for (int k = 0; k < c.supportCount; ++k) {
        const double row[3] = {1.0, g.at[k][0], g.at[k][1]};
        for (int i = 0; i < n; ++i) {
            for (int j = 0; j < n; ++j)
                m[i][j] += row[i] * row[j];
            rhs[i] += row[i] * c.supportLeast[k];
        }
    }
    if (!solve(n, m, rhs, fit))
        return worstCorner(c);

    // Now: the normal velocity at the contact point and its slopes.
    const D3 normal = d3(c.normal);
    const D3 slope = cross(normal, d3(c.relativeSpin));
    const double now[3] = {c.normalVelocity, dot(slope, g.axis[0]), dot(slope, g.axis[1])};

    // Unknowns: the impulse j and j times the offset along each axis, which the change is
    // linear in.
    Vec3 r0, r1;
    mat4TransformPoint(&r0, &c.body0->current->rotation, &c.point0);
    mat4TransformPoint(&r1, &c.body1->current->rotation, &c.point1);
    const D3 r[2] = {d3(r0), d3(r1)};
    double base[3], along[2][3];
    effect(c, r, g, D3{}, base);
    for (int a = 0; a < dims; ++a) {
        effect(c, r, g, g.axis[a], along[a]);
        for (int i = 0; i < 3; ++i)
            along[a][i] -= base[i];
    }
    double k[3][3], want[3], x[3] = {0, 0, 0};
    for (int i = 0; i < n; ++i) {
        k[i][0] = base[i];
        for (int a = 0; a < dims; ++a)
            k[i][1 + a] = along[a][i];
        want[i] = fit[i] - now[i];
    }
    if (!solve(n, k, want, x) || !(x[0] > 0.0))
        return worstCorner(c);
    double p = x[1] / x[0], q = dims == 2 ? x[2] / x[0] : 0.0;
    clampToRegion(c, g, &p, &q);
    const D3 offset = p * g.axis[0] + q * g.axis[1];
    return {Vec3{static_cast<float>(offset.x), static_cast<float>(offset.y),
                 static_cast<float>(offset.z)},
            static_cast<float>(fit[0] + fit[1] * p + (dims == 2 ? fit[2] * q : 0.0))};
}
