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
Vec3 toVec3(const D3& v) {
    return Vec3{static_cast<float>(v.x), static_cast<float>(v.y), static_cast<float>(v.z)};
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

constexpr int kMaxUnknowns = 6;
using Elimination = SupportPlan::Elimination;
static_assert(sizeof(Elimination::pivot) == kMaxUnknowns * sizeof(int));

// Eliminates the n x n matrix a (n <= 6) with partial pivoting; not regular if singular.
Elimination eliminate(int n, double a[][kMaxUnknowns]) {
    Elimination e;
    e.made = true;
    e.n = n;
    for (int col = 0; col < n; ++col) {
        int pivot = col;
        for (int r = col + 1; r < n; ++r) {
            if (std::fabs(a[r][col]) > std::fabs(a[pivot][col]))
                pivot = r;
        }
        if (!(std::fabs(a[pivot][col]) > 0.0))
            return e;
        e.pivot[col] = pivot;
        for (int k = 0; k < n; ++k)
            std::swap(a[col][k], a[pivot][k]);
        for (int r = col + 1; r < n; ++r) {
            const double f = a[r][col] / a[col][col];
            e.lu[r][col] = f;
            for (int k = col; k < n; ++k)
                a[r][k] -= f * a[col][k];
        }
    }
    for (int r = 0; r < n; ++r)
        std::copy(a[r] + r, a[r] + n, e.lu[r] + r);
    e.regular = true;
    return e;
}

// Solves the eliminated system of N unknowns for b (changed on the way) into x; false if
// singular. Unrolled for each size: resolutions solve with the plans' systems round after round.
template <int N> bool solveEliminatedOf(const Elimination& e, double b[], double x[]) {
    for (int col = 0; col < N; ++col) {
        std::swap(b[col], b[e.pivot[col]]);
        for (int r = col + 1; r < N; ++r)
            b[r] -= e.lu[r][col] * b[col];
    }
    for (int r = N - 1; r >= 0; --r) {
        double s = b[r];
        for (int k = r + 1; k < N; ++k)
            s -= e.lu[r][k] * x[k];
        x[r] = s / e.lu[r][r];
        if (!std::isfinite(x[r]))
            return false;
    }
    return true;
}

bool solveEliminated(const Elimination& e, double b[], double x[]) {
    if (!e.regular)
        return false;
    switch (e.n) {
    case 1:
        return solveEliminatedOf<1>(e, b, x);
    case 2:
        return solveEliminatedOf<2>(e, b, x);
    case 3:
        return solveEliminatedOf<3>(e, b, x);
    case 4:
        return solveEliminatedOf<4>(e, b, x);
    case 5:
        return solveEliminatedOf<5>(e, b, x);
    default:
        return solveEliminatedOf<kMaxUnknowns>(e, b, x);
    }
}

// Solves the n x n system (n <= 6) a x = b by elimination with pivoting; false if singular.
bool solve(int n, double a[][kMaxUnknowns], double b[], double x[]) {
    return solveEliminated(eliminate(n, a), b, x);
}

// The region in coordinates along `dims` tangent axes of the contact plane.
struct Region {
    int dims = 0; // 2: an area, 1: a segment, 0: a point
    D3 axis[2];
    double at[Contact::SupportCornersAtMost][2] = {};
};

Region regionOf(const Contact& c, double pointRegion) {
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
    if (!(size > pointRegion))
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

// The mean distance of the region's area from its centroid (0 for a segment): the integral of
// the distance over each triangle of the fan from the centroid, in closed form (r^3 / 3 over
// the angle, r = h / cos(phi) from the foot of the perpendicular on the edge).
double meanDistance(const Contact& c, const Region& g) {
    const int n = c.supportCount;
    if (g.dims != 2 || n < 3)
        return 0.0;
    double area = 0.0, cx = 0.0, cy = 0.0;
    for (int k = 0; k < n; ++k) {
        const double* a = g.at[k];
        const double* b = g.at[(k + 1) % n];
        const double w = a[0] * b[1] - a[1] * b[0];
        area += w;
        cx += (a[0] + b[0]) * w;
        cy += (a[1] + b[1]) * w;
    }
    if (!(std::fabs(area) > 0.0))
        return 0.0;
    cx /= 3.0 * area;
    cy /= 3.0 * area;
    const auto primitive = [](double phi) {
        const double sec = 1.0 / std::cos(phi), tan = std::tan(phi);
        return 0.5 * (sec * tan + std::log(sec + tan));
    };
    double integral = 0.0;
    for (int k = 0; k < n; ++k) {
        const double ax = g.at[k][0] - cx, ay = g.at[k][1] - cy;
        const double bx = g.at[(k + 1) % n][0] - cx, by = g.at[(k + 1) % n][1] - cy;
        const double ex = bx - ax, ey = by - ay, length = std::hypot(ex, ey);
        if (!(length > 0.0))
            continue;
        const double cross = ax * ey - ay * ex; // twice the fan triangle's signed area
        const double h = std::fabs(cross) / length;
        if (!(h > 0.0))
            continue;
        const double along0 = (ax * ex + ay * ey) / length, along1 = along0 + length;
        const double side = cross > 0.0 ? 1.0 : -1.0;
        integral += side * h * h * h / 3.0 *
                    (primitive(std::atan(along1 / h)) - primitive(std::atan(along0 / h)));
    }
    return std::fabs(integral / (0.5 * area));
}

// Moves (p, q), outside the region, to the nearest point of its boundary; false.
bool clampToBoundary(int n, const double (*at)[2], double* p, double* q) {
    double best = INFINITY, bp = *p, bq = *q;
    for (int k = 0; k < n; ++k) {
        const double* a = at[k];
        const double* b = at[(k + 1) % n];
        const double ex = b[0] - a[0], ey = b[1] - a[1];
        const double l2 = ex * ex + ey * ey;
        const double t =
            l2 > 0.0 ? std::clamp(((*p - a[0]) * ex + (*q - a[1]) * ey) / l2, 0.0, 1.0) : 0.0;
        const double x = a[0] + t * ex, y = a[1] + t * ey;
        const double d = (x - *p) * (x - *p) + (y - *q) * (y - *q);
        if (d < best) {
            best = d, bp = x, bq = y;
        }
    }
    *p = bp;
    *q = bq;
    return false;
}

// Which way round the n corners `at` of an area go: 1 anticlockwise, -1 clockwise.
double turnOf(int n, const double (*at)[2]) {
    double area = 0.0;
    for (int k = 0; k < n; ++k) {
        const double* a = at[k];
        const double* b = at[k + 1 < n ? k + 1 : 0];
        area += a[0] * b[1] - a[1] * b[0];
    }
    return area >= 0.0 ? 1.0 : -1.0;
}

// Whether (p, q) lies in the region of n corners `at` along `dims` axes (in order, the way
// `turn` says); if not, the nearest point of its boundary.
bool clampToRegion(int n, int dims, const double (*at)[2], double turn, double* p, double* q) {
    if (dims == 1) {
        double lo = at[0][0], hi = at[0][0];
        for (int k = 1; k < n; ++k) {
            lo = std::min(lo, at[k][0]);
            hi = std::max(hi, at[k][0]);
        }
        const double clamped = std::clamp(*p, lo, hi);
        const bool inside = clamped == *p;
        *p = clamped;
        *q = 0.0;
        return inside;
    }
    for (int k = 0; k < n; ++k) {
        const double* a = at[k];
        const double* b = at[k + 1 < n ? k + 1 : 0];
        const double ex = b[0] - a[0], ey = b[1] - a[1];
        if (turn * (ex * (*q - a[1]) - ey * (*p - a[0])) < 0.0)
            return clampToBoundary(n, at, p, q);
    }
    return true;
}

// What the contact's motion is made of: the relative velocity of the contact points along
// the normal and the two tangents, the slopes of the normal velocity along the region's axes,
// and the relative spin about the normal.
struct Motion {
    double v[kMaxUnknowns];
};

struct Frame {
    D3 n, t[2];
    D3 r[2]; // contact point from each centre of mass
};

Motion motionOf(const Frame& f, const D3& velocity, const D3& spin) {
    const D3 slope = cross(f.n, spin);
    return {{dot(velocity, f.n), dot(velocity, f.t[0]), dot(velocity, f.t[1]), dot(slope, f.t[0]),
             dot(slope, f.t[1]), dot(spin, f.n)}};
}

// The change of the motion per impulse J at the contact point with the couple C (torque on
// body0; body1 takes -J and -C).
Motion change(const Contact& c, const Frame& f, const D3& impulse, const D3& couple) {
    const RigidBody* bodies[2] = {c.body0, c.body1};
    D3 velocity, spin;
    for (int b = 0; b < 2; ++b) {
        const D3 turn =
            apply(bodies[b]->current->inverseInertiaWorld, cross(f.r[b], impulse) + couple);
        const D3 point =
            static_cast<double>(bodies[b]->inverseMass) * impulse + cross(turn, f.r[b]);
        // Body1 takes the opposite of both, and the motion is body0's less body1's: the two
        // bodies' changes add.
        velocity = velocity + point;
        spin = spin + turn;
    }
    return motionOf(f, velocity, spin);
}

// The change of the relative spin about the normal alone (rad/s) for the same impulse and
// couple: as change's, without the velocities no one asks for.
double spinChange(const Contact& c, const Frame& f, const D3& impulse, const D3& couple) {
    const RigidBody* bodies[2] = {c.body0, c.body1};
    D3 spin;
    for (int b = 0; b < 2; ++b)
        spin =
            spin + apply(bodies[b]->current->inverseInertiaWorld, cross(f.r[b], impulse) + couple);
    return dot(spin, f.n);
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
    return {c.supportOffset[worst], c.supportLeast[worst], Vec3{}, Vec3{}, false};
}

} // namespace

namespace {

D3 load(const double v[3]) {
    return {v[0], v[1], v[2]};
}
void store(const D3& d, double v[3]) {
    v[0] = d.x;
    v[1] = d.y;
    v[2] = d.z;
}
Motion motionAt(const double v[kMaxUnknowns]) {
    Motion m;
    std::copy(v, v + kMaxUnknowns, m.v);
    return m;
}

} // namespace

SupportPlan planSupport(const Contact& c, const ContactScales& scales) {
    SupportPlan plan;
    plan.pointRegion = scales.pointRegion();
    plan.slidingSpeed = scales.approachSpeed();
    if (c.supportCount < 2)
        return plan;
    const Region g = regionOf(c, plan.pointRegion);
    plan.dims = g.dims;
    if (g.dims == 0)
        return plan;
    const int dims = g.dims;
    for (int a = 0; a < 2; ++a)
        store(g.axis[a], plan.axis[a]);
    for (int k = 0; k < Contact::SupportCornersAtMost; ++k) {
        plan.at[k][0] = g.at[k][0];
        plan.at[k][1] = g.at[k][1];
    }
    plan.turn = turnOf(c.supportCount, plan.at);

    // The least normal velocities as a plane (a line) over the region: least squares.
    double m[kMaxUnknowns][kMaxUnknowns] = {}, rhs[kMaxUnknowns] = {};
    for (int k = 0; k < c.supportCount; ++k) {
        const double row[3] = {1.0, g.at[k][0], g.at[k][1]};
        for (int i = 0; i <= dims; ++i) {
            for (int j = 0; j <= dims; ++j)
                m[i][j] += row[i] * row[j];
            rhs[i] += row[i] * c.supportLeast[k];
        }
    }
    plan.twistReach = meanDistance(c, g);
    plan.fitted = solve(dims + 1, m, rhs, plan.fit);
    if (!plan.fitted)
        return plan;

    Frame f;
    f.n = d3(c.normal);
    f.t[0] = g.axis[0];
    f.t[1] = g.axis[1];
    Vec3 r0, r1;
    mat4TransformPoint(&r0, &c.body0->current->rotation, &c.point0);
    mat4TransformPoint(&r1, &c.body1->current->rotation, &c.point1);
    f.r[0] = d3(r0);
    f.r[1] = d3(r1);
    store(f.r[0], plan.offset[0]);
    store(f.r[1], plan.offset[1]);
    const D3 units[3] = {f.n, f.t[0], f.t[1]};
    for (int j = 0; j < 3; ++j)
        std::copy_n(change(c, f, units[j], D3{}).v, kMaxUnknowns, plan.change[j]);
    for (int a = 0; a < dims; ++a)
        std::copy_n(change(c, f, D3{}, cross(g.axis[a], f.n)).v, kMaxUnknowns, plan.change[3 + a]);
    std::copy_n(change(c, f, D3{}, f.n).v, kMaxUnknowns, plan.change[5]);
    return plan;
}

PressurePoint pressurePoint(const Contact& c, float mu, const Vec3& aim, float aimSpin,
                            SupportPlan* planned) {
    const SupportPlan& plan = *planned;
    PressurePoint none{Vec3{}, c.leastNormalVelocity, Vec3{}, Vec3{}, false};
    if (c.supportCount < 2)
        return none;
    if (plan.dims == 0 || !plan.fitted)
        return worstCorner(c);
    const int dims = plan.dims;
    const double* fit = plan.fit;

    Frame f;
    f.n = d3(c.normal);
    f.t[0] = load(plan.axis[0]);
    f.t[1] = load(plan.axis[1]);
    f.r[0] = load(plan.offset[0]);
    f.r[1] = load(plan.offset[1]);
    // Tangential velocities count from the one friction aims at, along the contact plane.
    const Motion now = motionOf(f, d3(c.relativeVelocity) - d3(aim), d3(c.relativeSpin));
    // The motion wanted: the least normal velocities over the region, and (sticking) the
    // tangential velocity aimed at. Rows: normal, tangents, slopes; only the slopes along the
    // region.
    const double wanted[kMaxUnknowns] = {fit[0], 0.0, 0.0, fit[1], fit[2], aimSpin};
    const int slopes[2] = {3, 4};

    // Sliding: the impulse along the normal tilted against the sliding direction by mu, with
    // a couple (j times the pressure point's offset, crossed with the normal) per axis.
    // hypot is slow and a resting pair far below the sliding speed: it is not asked there. The
    // hypotenuse is at most sqrt(2) times the larger leg, rounding included.
    const bool slow = 1.5 * std::max(std::fabs(now.v[1]), std::fabs(now.v[2])) < plan.slidingSpeed;
    const double slide = slow ? 0.0 : std::hypot(now.v[1], now.v[2]);
    const bool sliding = !slow && slide >= plan.slidingSpeed;
    D3 direction = f.n;
    if (sliding)
        direction = direction - (mu / slide) * (now.v[1] * f.t[0] + now.v[2] * f.t[1]);
    Motion columns[kMaxUnknowns];
    // Without sliding the push is along the normal, whose column the plan holds: the system is
    // the plan's too, eliminated once for all the rounds that find the pair so.
    columns[0] = sliding ? change(c, f, direction, D3{}) : motionAt(plan.change[0]);
    for (int a = 0; a < dims; ++a)
        columns[1 + a] = motionAt(plan.change[3 + a]);
    double k[kMaxUnknowns][kMaxUnknowns], want[kMaxUnknowns], x[kMaxUnknowns] = {};
    const int rows[3] = {0, slopes[0], slopes[1]};
    const auto fill = [&] {
        for (int i = 0; i <= dims; ++i) {
            for (int j = 0; j <= dims; ++j)
                k[i][j] = columns[j].v[rows[i]];
        }
    };
    for (int i = 0; i <= dims; ++i)
        want[i] = wanted[rows[i]] - now.v[rows[i]];
    bool found = false;
    if (sliding) {
        fill();
        found = solve(dims + 1, k, want, x);
    } else {
        Elimination& system = planned->normalPush;
        if (!system.made) {
            fill();
            system = eliminate(dims + 1, k);
        }
        found = solveEliminated(system, want, x);
    }
    D3 impulse = x[0] * direction;
    double u[2] = {x[1], dims == 2 ? x[2] : 0.0};
    bool stick = false;
    if (found && sliding) {
        // Friction that would reverse the sliding does work: stick instead.
        double after[2] = {now.v[1], now.v[2]};
        for (int j = 0; j <= dims; ++j) {
            for (int t = 0; t < 2; ++t)
                after[t] += x[j] * columns[j].v[1 + t];
        }
        stick = frictionReverses(now.v[1], now.v[2], after[0], after[1]);
    }
    double twist = 0.0;
    bool twistHeld = false; // sticking held the turning too, within friction
    if (stick) {
        // Sticking, an area also holds against turning about the normal, as far as friction
        // over it can: a single point of friction lets resting bodies turn and walk. An edge
        // has no area to hold with.
        Motion all[kMaxUnknowns];
        int rowsOf[kMaxUnknowns], n = 0;
        for (int j = 0; j < 3; ++j) {
            all[n] = motionAt(plan.change[j]);
            rowsOf[n++] = j;
        }
        for (int a = 0; a < dims; ++a) {
            all[n] = motionAt(plan.change[3 + a]);
            rowsOf[n++] = slopes[a];
        }
        all[n] = motionAt(plan.change[5]);
        rowsOf[n++] = 5;
        double held[kMaxUnknowns] = {};
        for (int turning = dims == 2 ? 0 : 1; turning < 2; ++turning) {
            const int unknowns = turning == 0 ? n : n - 1;
            Elimination& system = planned->sticking[turning];
            if (!system.made) {
                for (int i = 0; i < unknowns; ++i) {
                    for (int j = 0; j < unknowns; ++j)
                        k[i][j] = all[j].v[rowsOf[i]];
                }
                system = eliminate(unknowns, k);
            }
            for (int i = 0; i < unknowns; ++i)
                want[i] = wanted[rowsOf[i]] - now.v[rowsOf[i]];
            found = solveEliminated(system, want, held);
            twist = turning == 0 ? held[n - 1] : 0.0;
            if (!found || turning == 1)
                break;
            // Friction spread over the region resists turning with at most mu times the push
            // times the region's mean distance; beyond, it slides round at that torque.
            twistHeld = std::fabs(twist) <= mu * held[0] * plan.twistReach;
            if (twistHeld)
                break;
        }
        impulse = held[0] * f.n + held[1] * f.t[0] + held[2] * f.t[1];
        u[0] = held[3];
        u[1] = dims == 2 ? held[4] : 0.0;
    }
    const double push = dot(impulse, f.n);
    if (!found || !(push > 0.0))
        return worstCorner(c);
    double p = u[0] / push, q = u[1] / push;
    if (!clampToRegion(c.supportCount, dims, plan.at, plan.turn, &p, &q)) {
        // The pair would have to pull somewhere: it rocks onto the region's edge. Unless that
        // point of the edge already goes as fast as it must: pushing there would change
        // nothing (or pull), while a corner beyond it, turning onto the other body, kept
        // approaching round after round.
        const D3 edge = p * f.t[0] + q * f.t[1];
        const double least = fit[0] + fit[1] * p + fit[2] * q;
        const double there = now.v[0] + dot(d3(c.relativeSpin), cross(edge, f.n));
        if (!(there < least))
            return worstCorner(c);
        return {toVec3(edge), static_cast<float>(least), Vec3{}, Vec3{}, false};
    }
    const D3 at = p * f.t[0] + q * f.t[1];
    D3 couple = cross(u[0] * f.t[0] + u[1] * f.t[1], f.n) + twist * f.n;
    if (!twistHeld && dims == 2 && mu > 0.0f && plan.change[5][5] > 0.0) {
        // Turning about the normal that sticking did not hold: Coulomb friction over the area
        // brakes it with at most mu times the push times the mean distance, and never past a
        // stop. A push at the centre of pressure alone left a spinning body spinning.
        const double spin = now.v[5] - aimSpin + spinChange(c, f, impulse, couple);
        const double most = mu * push * plan.twistReach;
        couple = couple + std::clamp(-spin / plan.change[5][5], -most, most) * f.n;
    }
    return {toVec3(at),
            static_cast<float>(fit[0] + fit[1] * p + fit[2] * q),
            toVec3(impulse),
            toVec3(couple),
            true,
            stick};
}
