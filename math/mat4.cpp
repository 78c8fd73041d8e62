#include "math/mat4.h"

#include <algorithm>
#include <cmath>
#include <iterator>

namespace {

// Determinant of the 3x3 matrix with columns (a, b, c), (d, e, f), (g, h, i).
float det3(float a, float b, float c, float d, float e, float f, float g, float h, float i) {
    return (e * i - f * h) * a - (i * b - h * c) * d + (f * b - e * c) * g;
}

// Determinant of m without row `row` and column `col`, rows and columns kept in order.
float minor3(const Mat4* m, int row, int col) {
    float s[9];
    int k = 0;
    for (int c = 0; c < 4; ++c) {
        if (c == col) {
            continue;
        }
        for (int r = 0; r < 4; ++r) {
            if (r != row) {
                s[k++] = m->m[r + 4 * c];
            }
        }
    }
    return det3(s[0], s[1], s[2], s[3], s[4], s[5], s[6], s[7], s[8]);
}

float cofactor(const Mat4* m, int row, int col) {
    const float minor = minor3(m, row, col);
    return ((row + col) % 2 == 0) ? minor : -minor;
}

// Rotation block from a quaternion (w, x, y, z); the caller decides on normalisation.
void fillRotation(Mat4* m, float w, float x, float y, float z) {
    mat4Identity(m);
    m->m[0] = 1 - 2 * y * y - 2 * z * z;
    m->m[1] = 2 * (x * y + w * z);
    m->m[2] = 2 * (x * z - w * y);
    m->m[4] = 2 * (x * y - w * z);
    m->m[5] = 1 - 2 * x * x - 2 * z * z;
    m->m[6] = 2 * (y * z + w * x);
    m->m[8] = 2 * (x * z + w * y);
    m->m[9] = 2 * (y * z - w * x);
    m->m[10] = 1 - 2 * x * x - 2 * y * y;
}

} // namespace

void mat4Identity(Mat4* m) {
    *m = Mat4{};
}

void mat4Translation(Mat4* m, float x, float y, float z) {
    mat4Identity(m);
    m->m[12] = x;
    m->m[13] = y;
    m->m[14] = z;
}

void mat4Scale(Mat4* m, float x, float y, float z) {
    mat4Identity(m);
    m->m[0] = x;
    m->m[5] = y;
    m->m[10] = z;
}

void mat4Rotation(Mat4* m, float x, float y, float z, float angle) {
    const float half = angle * 0.008726646f; // degrees to radians, halved
    const float s = std::sin(half);
    float q[4] = {std::cos(half), x * s, y * s, z * s};
    // The axis is deliberately normalised together with the scalar part, not on its own.
    const float length = std::sqrt(q[0] * q[0] + q[1] * q[1] + q[2] * q[2] + q[3] * q[3]);
    if (!(length > 0.0f) || !std::isfinite(length)) {
        mat4Identity(m);
        return;
    }
    for (float& c : q) {
        c /= length;
    }
    fillRotation(m, q[0], q[1], q[2], q[3]);
}

void mat4FromQuaternion(Mat4* m, const float* q) {
    fillRotation(m, q[0], q[1], q[2], q[3]);
}

void mat4CrossMatrix(Mat4* m, const Vec3* v) {
    Mat4 r;
    for (float& e : r.m) {
        e = 0.0f;
    }
    r.m[1] = v->z;
    r.m[2] = -v->y;
    r.m[4] = -v->z;
    r.m[6] = v->x;
    r.m[8] = v->y;
    r.m[9] = -v->x;
    r.m[15] = 1.0f;
    *m = r;
}

float mat4Determinant(const Mat4* m) {
    float det = 0.0f;
    for (int c = 0; c < 4; ++c) {
        det += m->m[4 * c] * cofactor(m, 0, c);
    }
    return det;
}

int mat4Inverse(Mat4* out, const Mat4* m) {
    Mat4 adjugate;
    for (int r = 0; r < 4; ++r) {
        for (int c = 0; c < 4; ++c) {
            adjugate.m[r + 4 * c] = cofactor(m, c, r);
        }
    }
    const float det = mat4Determinant(m);
    // Singular relative to the matrix's own size, so that a small or light body's inertia (or
    // a heavy body's collision matrix) is inverted like any other: |det| against the cube of
    // the largest element of the 3x3 block.
    double scale = 0.0;
    for (int c = 0; c < 3; ++c) {
        for (int r = 0; r < 3; ++r)
            scale = std::max(scale, std::fabs(static_cast<double>(m->m[r + 4 * c])));
    }
    if (!(std::fabs(static_cast<double>(det)) > kSingularRatio * scale * scale * scale) ||
        !std::isfinite(det)) {
        mat4Identity(out);
        return 1;
    }
    for (float& e : adjugate.m) {
        e /= det;
    }
    *out = adjugate;
    return 0;
}

void mat4Multiply(Mat4* out, const Mat4* a, const Mat4* b) {
    Mat4 c;
    for (int r = 0; r < 4; ++r) {
        for (int col = 0; col < 4; ++col) {
            float sum = 0.0f;
            for (int n = 0; n < 4; ++n) {
                sum += a->m[r + 4 * n] * b->m[n + 4 * col];
            }
            c.m[r + 4 * col] = sum;
        }
    }
    *out = c;
}

void mat4Transpose(Mat4* out, const Mat4* m) {
    Mat4 t;
    for (int r = 0; r < 4; ++r) {
        for (int c = 0; c < 4; ++c) {
            t.m[c + 4 * r] = m->m[r + 4 * c];
        }
    }
    *out = t;
}

bool mat4Finite(const Mat4& m) {
    return std::all_of(std::begin(m.m), std::end(m.m), [](float e) { return std::isfinite(e); });
}
