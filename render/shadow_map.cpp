#include "render/shadow_map.h"

#include <algorithm>
#include <cmath>

#include <epoxy/gl.h>

#include "geometry/display_list.h"
#include "render/scene_simulation.h"

namespace {

// The widest a point light's pyramid opens: about 85 degrees each way from its axis.
constexpr float MaxTangent = 11.4f;

Vec3 normalised(Vec3 v) {
    const float length = std::sqrt(vec3Dot(&v, &v));
    return length > 0.0f ? Vec3{v.x / length, v.y / length, v.z / length} : Vec3{0, 0, 1};
}

// World to eye for an eye at `eye` looking at `target`.
Mat4 lookAt(const Vec3& eye, const Vec3& target, const Vec3& upHint) {
    Vec3 forward;
    vec3Sub(&forward, &target, &eye);
    forward = normalised(forward);
    Vec3 hint = upHint;
    if (std::fabs(vec3Dot(&forward, &hint)) > 0.99f)
        hint = std::fabs(forward.x) < 0.9f ? Vec3{1, 0, 0} : Vec3{0, 1, 0};
    Vec3 right, up;
    vec3Cross(&right, &forward, &hint);
    right = normalised(right);
    vec3Cross(&up, &right, &forward);
    const Vec3 rows[3] = {right, up, {-forward.x, -forward.y, -forward.z}};
    Mat4 m;
    for (int r = 0; r < 3; ++r) {
        m.m[r] = rows[r].x;
        m.m[r + 4] = rows[r].y;
        m.m[r + 8] = rows[r].z;
        m.m[r + 12] = -vec3Dot(&rows[r], &eye);
    }
    return m;
}

Mat4 ortho(float half, float nearPlane, float farPlane) {
    Mat4 m;
    m.m[0] = 1.0f / half;
    m.m[5] = 1.0f / half;
    m.m[10] = -2.0f / (farPlane - nearPlane);
    m.m[14] = -(farPlane + nearPlane) / (farPlane - nearPlane);
    return m;
}

Mat4 frustum(float halfAngleTangent, float nearPlane, float farPlane) {
    Mat4 m;
    m.m[0] = 1.0f / halfAngleTangent;
    m.m[5] = 1.0f / halfAngleTangent;
    m.m[10] = -(farPlane + nearPlane) / (farPlane - nearPlane);
    m.m[11] = -1.0f;
    m.m[14] = -2.0f * farPlane * nearPlane / (farPlane - nearPlane);
    m.m[15] = 0.0f;
    return m;
}

bool shown(const RigidBody& body, const std::unordered_set<const Geometry*>& hidden) {
    for (const auto& piece : *body.pieces) {
        if (hidden.count(piece.get()) == 0)
            return true;
    }
    return false;
}

} // namespace

LightView lightView(const GroundPlane& plane, const float light[4], float height) {
    // Everything that can cast on the floor: the floor's square and the space above it.
    const float reach = std::sqrt(2.0f) * plane.extent;
    const float radius = std::sqrt(reach * reach + height * height);
    const Vec3 middle{plane.centre.x + plane.up.x * 0.5f * height,
                      plane.centre.y + plane.up.y * 0.5f * height,
                      plane.centre.z + plane.up.z * 0.5f * height};
    LightView v;
    if (light[3] == 0.0f) {
        const Vec3 towards = normalised({light[0], light[1], light[2]});
        const Vec3 eye{middle.x + towards.x * 2.0f * radius, middle.y + towards.y * 2.0f * radius,
                       middle.z + towards.z * 2.0f * radius};
        v.view = lookAt(eye, middle, plane.up);
        v.projection = ortho(radius, radius, 3.0f * radius);
        return v;
    }
    // A light at a point looks at the floor's middle through a pyramid that holds the floor's
    // corners: whatever casts onto the floor lies inside it.
    const Vec3 eye{light[0] / light[3], light[1] / light[3], light[2] / light[3]};
    v.view = lookAt(eye, plane.centre, plane.up);
    Vec3 u, w;
    const Vec3 other = std::fabs(plane.up.x) < 0.9f ? Vec3{1, 0, 0} : Vec3{0, 1, 0};
    vec3Cross(&u, &plane.up, &other);
    u = normalised(u);
    vec3Cross(&w, &plane.up, &u);
    float tangent = 0.0f, farthest = 0.0f;
    for (const auto& [a, b] : {std::pair{-1.0f, -1.0f}, std::pair{1.0f, -1.0f},
                               std::pair{1.0f, 1.0f}, std::pair{-1.0f, 1.0f}}) {
        const Vec3 corner{plane.centre.x + (u.x * a + w.x * b) * plane.extent,
                          plane.centre.y + (u.y * a + w.y * b) * plane.extent,
                          plane.centre.z + (u.z * a + w.z * b) * plane.extent};
        Vec3 seen;
        mat4TransformPoint(&seen, &v.view, &corner);
        const float depth = std::max(-seen.z, 1e-3f);
        tangent = std::max({tangent, std::fabs(seen.x) / depth, std::fabs(seen.y) / depth});
        farthest = std::max(farthest, depth);
    }
    v.projection = frustum(std::min(tangent, MaxTangent), 0.01f * farthest, 1.01f * farthest);
    return v;
}

bool ShadowMap::supported() {
    const int version = epoxy_gl_version();
    return version >= 30 || (version >= 14 && epoxy_has_gl_extension("GL_ARB_framebuffer_object"));
}

bool ShadowMap::make() {
    tried_ = true;
    if (!supported())
        return false;
    glGenTextures(1, &depth_);
    glBindTexture(GL_TEXTURE_2D, depth_);
    glTexImage2D(GL_TEXTURE_2D, 0, GL_DEPTH_COMPONENT24, Size, Size, 0, GL_DEPTH_COMPONENT,
                 GL_UNSIGNED_INT, nullptr);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
    // Outside the light's view nothing is in shadow: the border is as far as depth goes.
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_BORDER);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_BORDER);
    const GLfloat far[4] = {1, 1, 1, 1};
    glTexParameterfv(GL_TEXTURE_2D, GL_TEXTURE_BORDER_COLOR, far);
    // The comparison gives 1 where the floor is farther from the light than a body: shadow.
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_COMPARE_MODE, GL_COMPARE_R_TO_TEXTURE);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_COMPARE_FUNC, GL_GREATER);
    glTexParameteri(GL_TEXTURE_2D, GL_DEPTH_TEXTURE_MODE, GL_ALPHA);
    glBindTexture(GL_TEXTURE_2D, 0);
    GLint drawing = 0;
    glGetIntegerv(GL_FRAMEBUFFER_BINDING, &drawing);
    glGenFramebuffers(1, &framebuffer_);
    glBindFramebuffer(GL_FRAMEBUFFER, framebuffer_);
    glFramebufferTexture2D(GL_FRAMEBUFFER, GL_DEPTH_ATTACHMENT, GL_TEXTURE_2D, depth_, 0);
    glDrawBuffer(GL_NONE);
    glReadBuffer(GL_NONE);
    const bool complete = glCheckFramebufferStatus(GL_FRAMEBUFFER) == GL_FRAMEBUFFER_COMPLETE;
    glBindFramebuffer(GL_FRAMEBUFFER, static_cast<GLuint>(drawing));
    if (!complete)
        release();
    return complete;
}

void ShadowMap::release() {
    if (framebuffer_ != 0)
        glDeleteFramebuffers(1, &framebuffer_);
    if (depth_ != 0)
        glDeleteTextures(1, &depth_);
    framebuffer_ = 0;
    depth_ = 0;
}

bool ShadowMap::draw(const SceneSimulation& simulation, const GroundPlane& plane,
                     const std::unordered_set<const Geometry*>& hidden) {
    if (!tried_ && !make())
        return false;
    if (framebuffer_ == 0)
        return false;
    const float overhead[4] = {plane.up.x, plane.up.y, plane.up.z, 0.0f};
    const float* light = simulation.lightCount > 0 ? simulation.lights[0].position : overhead;
    const float side = plane.up.x * light[0] + plane.up.y * light[1] + plane.up.z * light[2] -
                       plane.height * light[3];
    if (!(side > 0.0f))
        return true; // a light under the floor casts nothing onto its top
    // How high above the floor the casters reach, at least the floor's width.
    float height = 2.0f * plane.extent;
    for (const BodyEntry& e : simulation.entries) {
        const Vec3& p = e.body->current->position;
        height = std::max(height, vec3Dot(&p, &plane.up) - plane.height + plane.extent);
    }
    const LightView from = lightView(plane, light, height);

    // The depth picture, in the framebuffer of its own.
    glPushAttrib(GL_ALL_ATTRIB_BITS);
    GLint viewport[4];
    glGetIntegerv(GL_VIEWPORT, viewport);
    // The picture may itself be going to a framebuffer (off-screen contexts): back to that one.
    GLint drawing = 0;
    glGetIntegerv(GL_FRAMEBUFFER_BINDING, &drawing);
    glBindFramebuffer(GL_FRAMEBUFFER, framebuffer_);
    glViewport(0, 0, Size, Size);
    glClear(GL_DEPTH_BUFFER_BIT);
    glDisable(GL_LIGHTING);
    glDisable(GL_TEXTURE_2D);
    glDisable(GL_CULL_FACE);
    glEnable(GL_DEPTH_TEST);
    glDepthMask(GL_TRUE);
    glColorMask(GL_FALSE, GL_FALSE, GL_FALSE, GL_FALSE);
    // Pushed back a little, so that a body's own surface does not shade the floor it rests on.
    glEnable(GL_POLYGON_OFFSET_FILL);
    glPolygonOffset(2.0f, 4.0f);
    glMatrixMode(GL_PROJECTION);
    glPushMatrix();
    glLoadMatrixf(from.projection.m);
    glMatrixMode(GL_MODELVIEW);
    glPushMatrix();
    glLoadMatrixf(from.view.m);
    // The pieces' own display lists: only depth is written, so their colours do not matter,
    // and they draw faster than the triangles one by one.
    for (const BodyEntry& e : simulation.entries) {
        if (e.body->fixed() || !shown(*e.body, hidden))
            continue;
        const BodyState& s = *e.body->current;
        glPushMatrix();
        glTranslatef(s.position.x, s.position.y, s.position.z);
        glMultMatrixf(s.rotation.m);
        for (const auto& piece : *e.body->pieces) {
            if (hidden.count(piece.get()) == 0)
                callDisplayList(piece.get());
        }
        glPopMatrix();
    }
    glPopMatrix();
    glMatrixMode(GL_PROJECTION);
    glPopMatrix();
    glMatrixMode(GL_MODELVIEW);
    glBindFramebuffer(GL_FRAMEBUFFER, static_cast<GLuint>(drawing));
    glViewport(viewport[0], viewport[1], viewport[2], viewport[3]);
    glPopAttrib();

    // The floor again, a hair above itself, dark where the picture has a body in front.
    glPushAttrib(GL_ALL_ATTRIB_BITS);
    glDisable(GL_LIGHTING);
    glDisable(GL_CULL_FACE);
    glEnable(GL_DEPTH_TEST);
    glDepthMask(GL_FALSE);
    glEnable(GL_BLEND);
    glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
    glActiveTexture(GL_TEXTURE0);
    glEnable(GL_TEXTURE_2D);
    glBindTexture(GL_TEXTURE_2D, depth_);
    glTexEnvi(GL_TEXTURE_ENV, GL_TEXTURE_ENV_MODE, GL_MODULATE);
    // Texture coordinates are the world point as the light's picture has it, in 0..1.
    const GLfloat planes[4][4] = {{1, 0, 0, 0}, {0, 1, 0, 0}, {0, 0, 1, 0}, {0, 0, 0, 1}};
    const GLenum coords[4] = {GL_S, GL_T, GL_R, GL_Q};
    const GLenum gens[4] = {GL_TEXTURE_GEN_S, GL_TEXTURE_GEN_T, GL_TEXTURE_GEN_R, GL_TEXTURE_GEN_Q};
    for (int i = 0; i < 4; ++i) {
        glTexGeni(coords[i], GL_TEXTURE_GEN_MODE, GL_OBJECT_LINEAR);
        glTexGenfv(coords[i], GL_OBJECT_PLANE, planes[i]);
        glEnable(gens[i]);
    }
    Mat4 bias, lightMatrix, texture;
    mat4Translation(&bias, 0.5f, 0.5f, 0.5f);
    Mat4 half;
    mat4Scale(&half, 0.5f, 0.5f, 0.5f);
    Mat4 scaled;
    mat4Multiply(&scaled, &bias, &half);
    mat4Multiply(&lightMatrix, &from.projection, &from.view);
    mat4Multiply(&texture, &scaled, &lightMatrix);
    glMatrixMode(GL_TEXTURE);
    glPushMatrix();
    glLoadMatrixf(texture.m);
    glMatrixMode(GL_MODELVIEW);
    glColor4f(0.0f, 0.0f, 0.0f, Darkness);
    Vec3 u, v;
    const Vec3 other = std::fabs(plane.up.x) < 0.9f ? Vec3{1, 0, 0} : Vec3{0, 1, 0};
    vec3Cross(&u, &plane.up, &other);
    u = normalised(u);
    vec3Cross(&v, &plane.up, &u);
    const float lift = 0.002f * plane.extent;
    const float e = plane.extent;
    glBegin(GL_QUADS);
    for (const auto& corner :
         {std::pair{-e, -e}, std::pair{e, -e}, std::pair{e, e}, std::pair{-e, e}}) {
        glVertex3f(plane.centre.x + u.x * corner.first + v.x * corner.second + plane.up.x * lift,
                   plane.centre.y + u.y * corner.first + v.y * corner.second + plane.up.y * lift,
                   plane.centre.z + u.z * corner.first + v.z * corner.second + plane.up.z * lift);
    }
    glEnd();
    glMatrixMode(GL_TEXTURE);
    glPopMatrix();
    glMatrixMode(GL_MODELVIEW);
    glBindTexture(GL_TEXTURE_2D, 0);
    glPopAttrib();
    return true;
}
