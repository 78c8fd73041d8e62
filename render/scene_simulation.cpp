#include "render/scene_simulation.h"

#include <bit>
#include <memory>

#include <epoxy/gl.h>

#include "collision/collision_scene.h"
#include "geometry/display_list.h"
#include "gl/gl_backend.h"
#include "sim/swift_contact_model.h"

static_assert(std::bit_cast<unsigned>(SceneSimulation::DefaultFrameInterval) == 0x3D088888u);

namespace {

// What a scene without a light statement is lit by: the demo scene's key light, a point light
// above, to the right of and in front of the origin (world units). Without it such a scene
// shows only the faint global ambient light, almost black; a scene that wants that look names
// a black light, light(0,0,0, 0,0,0, 0,0,1,0).
const Light DefaultLight = {
    {0.85f, 0.85f, 0.8f}, {5.0f, 10.0f, 10.0f, 1.0f}, {0.15f, 0.15f, 0.15f}};

} // namespace

SceneSimulation::SceneSimulation() : Simulation(std::make_unique<SwiftContactModel>()) {}

SceneSimulation::~SceneSimulation() {
    releaseDisplayList(lightList);
    if (glContextCurrent())
        shadowMap.release();
}

void SceneSimulation::setWorkerThreads(int threads) {
    if (auto* model = dynamic_cast<SwiftContactModel*>(contactModel.get()))
        model->setThreads(threads);
}

int SceneSimulation::workerThreads() const {
    const auto* model = dynamic_cast<const SwiftContactModel*>(contactModel.get());
    return model ? model->threads() : 1;
}

bool SceneSimulation::addLight(const Light& light) {
    if (lightCount >= lightCapacity)
        return false;
    lights[lightCount++] = light;
    return true;
}

void SceneSimulation::buildLightList() {
    if (!glContextCurrent())
        return;
    releaseDisplayList(lightList);
    lightList = glGenLists(1);
    if (lightList == 0)
        return;
    glNewList(lightList, GL_COMPILE);
    const int count = lightCount > 0 ? lightCount : 1;
    for (int i = 0; i < count; ++i) {
        // Eight GL lights: from the eighth on, each light overwrites the last one.
        const GLenum id = GL_LIGHT0 + (i < 7 ? i : 7);
        const Light& l = lightCount > 0 ? lights[i] : DefaultLight;
        const GLfloat ambient[4] = {l.ambient.x, l.ambient.y, l.ambient.z, 1.0f};
        const GLfloat diffuse[4] = {l.diffuse.x, l.diffuse.y, l.diffuse.z, 1.0f};
        const GLfloat specular[4] = {1.0f, 1.0f, 1.0f, 1.0f};
        glLightfv(id, GL_AMBIENT, ambient);
        glLightfv(id, GL_DIFFUSE, diffuse);
        glLightfv(id, GL_SPECULAR, specular);
        glLightfv(id, GL_POSITION, l.position);
        glEnable(id);
    }
    // Lights of an earlier scene are left as they are: only this scene's lights are set.
    glEnable(GL_LIGHTING);
    glEnable(GL_COLOR_MATERIAL);
    glColorMaterial(GL_FRONT, GL_AMBIENT_AND_DIFFUSE);
    glEnable(GL_CULL_FACE);
    glEnable(GL_DEPTH_TEST);
    // Smooth: a large flat face of several triangles (a tiled floor) is lit the same on both
    // sides of every seam; flat shading took each triangle's light from one of its corners.
    glShadeModel(GL_SMOOTH);
    glEnable(GL_TEXTURE_2D);
    glEndList();
}

void SceneSimulation::drawView(const Mat4* viewRotation, float tx, float ty, float tz, float step) {
    // Without a context the simulation still advances; only the GL calls are left out.
    const bool drawing = glContextCurrent();
    if (drawing) {
        glPushMatrix();
        // The modelview matrix is the view here, so light positions stay fixed in the world.
        if (lightList != 0)
            glCallList(lightList);
        glLoadIdentity();
        glTranslatef(tx, ty, tz);
        glMultMatrixf(viewRotation->m);
    }
    advance(step);
    if (drawing)
        glPopMatrix();
}

void SceneSimulation::applyForces(RigidBody* body) {
    Simulation::applyForces(body);
    if (grab && grab->body == body) {
        applyGrab(*grab);
    }
    const auto entry = static_cast<std::size_t>(body->entryIndex);
    if (entry < pushes.size() && !body->fixed()) {
        vec3AddTo(&body->force, &pushes[entry].force);
        vec3AddTo(&body->torque, &pushes[entry].torque);
    }
}

void SceneSimulation::drawBody(Geometry* piece, const Mat4* rotation, const BodyState* state) {
    if (!glContextCurrent() || (!hiddenPieces.empty() && hiddenPieces.count(piece) != 0))
        return;
    glPushMatrix();
    glTranslatef(state->position.x, state->position.y, state->position.z);
    glMultMatrixf(rotation->m);
    callDisplayList(piece);
    glPopMatrix();
}
