/*
 * Draws small scenes with drawFrame and checks the pixels read back, the OpenGL state left behind
 * and the bodies' motion. A test fills a scene with bodies and lights, calls buildLightList once
 * they are in, and then draws; the expected colours and pixel offsets are worked out by hand from
 * the lighting sum and the viewing distance. The OpenGL context and the view come from the base
 * fixture, and OpenGL state outlasts a scene, which some tests rely on by drawing two scenes in
 * one context.
 */
#include <gtest/gtest.h>

#include <bit>
#include <cstdlib>
#include <memory>
#include <vector>

#include <epoxy/gl.h>

#include "geometry/display_list.h"
#include "geometry/textures.h"
#include "render/draw_frame.h"
#include "render/scene_simulation.h"
#include "render/view.h"
#include "sim/rigid_body.h"
#include "sim/swift_contact_model.h"
#include "tests/geometry/fake_images.h"
#include "tests/render/drawing_fixture.h"

namespace {

// With the default w of 0 the position is a direction in OpenGL's convention, so the light shines
// from infinitely far along +z.
Light light(Vec3 diffuse, Vec3 ambient = {}, float x = 0, float y = 0, float z = 1, float w = 0) {
    Light l;
    l.diffuse = diffuse;
    l.ambient = ambient;
    l.position[0] = x;
    l.position[1] = y;
    l.position[2] = z;
    l.position[3] = w;
    return l;
}

// Within rounding of the software renderer.
void expectColour(const Pixel& p, std::array<int, 3> want) {
    // Alpha is left out of the comparison.
    for (int i = 0; i < 3; ++i)
        EXPECT_NEAR(p[i], want[i], 2) << "channel " << i;
}

class SceneDrawing : public DrawingTest {
  protected:
    // A body of the given pieces, created as the scene loader does: the body moves its
    // vertices to its centre of mass, then the pieces are compiled.
    RigidBody* addBody(SceneSimulation& scene, std::vector<std::unique_ptr<Geometry>> pieces,
                       float mass) {
        // Ownership passes from the pieces to the list, from the list to the body and from the
        // body to the scene.
        auto list = std::make_unique<GeometryList>();
        for (auto& piece : pieces)
            list->append(std::move(piece));
        auto body = std::make_unique<RigidBody>(scene.contactModel.get(), std::move(list), mass);
        // A display list keeps the vertices it was compiled with, so compiling before the body has
        // moved them would draw the old positions.
        for (const auto& piece : *body->pieces)
            compileDisplayList(piece.get());
        // Taken before the move, which leaves body null; the pointer is good only while the scene
        // keeps the body.
        RigidBody* raw = body.get();
        scene.addBody(std::move(body));
        return raw;
    }

    // Tests that watch a body fall pass a mass of 1 instead of the default 0.
    RigidBody* addBox(SceneSimulation& scene, Vec3 centre, float half, Vec3 colour,
                      float mass = 0.0f) {
        std::vector<std::unique_ptr<Geometry>> pieces;
        pieces.push_back(makeBox(centre, half, colour));
        return addBody(scene, std::move(pieces), mass);
    }

    // The default step of 0 keeps bodies where they were put, so that pixel positions can be
    // predicted. The scene may be null.
    void frame(SceneSimulation* scene, float step = 0.0f) {
        drawFrame(context.get(), scene, viewRotation, viewTranslation, step);
    }

    // A light from the eye's side (world +z), white, no ambient part.
    static Light frontLight() { return light(Vec3{1, 1, 1}); }

    SceneSimulation scene;
};

TEST_F(SceneDrawing, ALitCubeShowsItsColourWhereItStands) {
    addBox(scene, Vec3{1.5f, 0.0f, 0.0f}, 1.0f, Vec3{0.5f, 0.25f, 0.0f});
    scene.addLight(frontLight());
    scene.buildLightList();
    frame(&scene);
    // Front face lit head-on, plus OpenGL's global ambient of 0.2.
    expectColour(readPixel(44, Centre), bytes(0.6f, 0.3f, 0.0f));
    // The box spans x from 0.5 to 2.5, so the middle of the picture stays empty, as do the
    // opposite side and the space above the box.
    expectColour(readPixel(Centre, Centre), bytes(0, 0, 0));
    expectColour(readPixel(20, Centre), bytes(0, 0, 0));
    expectColour(readPixel(44, 50), bytes(0, 0, 0));
}

// A scene without light statements is lit by the demo's key light, not left to OpenGL's faint
// global ambient; a black light brings that look back.
TEST_F(SceneDrawing, ASceneWithoutLightsHasTheKeyLight) {
    addBox(scene, Vec3{1.5f, 0.0f, 0.0f}, 1.0f, Vec3{1.0f, 0.5f, 0.0f});
    scene.buildLightList();
    frame(&scene);
    const Pixel keyLit = readPixel(44, Centre);
    // The global ambient of 0.2 alone would give about 51 red and 25 green, so these bounds can
    // only be met with a real light.
    EXPECT_GT(keyLit[0], 200);
    EXPECT_GT(keyLit[1], 100);
    EXPECT_EQ(scene.lightCount, 0) << "the default light is not one of the scene's";

    SceneSimulation dark;
    addBox(dark, Vec3{1.5f, 0.0f, 0.0f}, 1.0f, Vec3{1.0f, 0.5f, 0.0f});
    // A black light still counts as a light, so no default is put in; what remains is the ambient
    // part, 0.2 x 1.0 red and 0.2 x 0.5 green.
    dark.addLight(light(Vec3{0, 0, 0}));
    dark.buildLightList();
    frame(&dark);
    expectColour(readPixel(44, Centre), bytes(0.2f, 0.1f, 0.0f));
    EXPECT_TRUE(glIsEnabled(GL_LIGHTING));
    for (int i = 1; i < 8; ++i)
        EXPECT_FALSE(glIsEnabled(GL_LIGHT0 + i)) << "light " << i;
}

TEST_F(SceneDrawing, ATexturedSquareShowsItsTexelsModulatedByTheLitColour) {
    // Quadrants, top row first: red | green over blue | white.
    FakeImage quadrants;
    quadrants.width = quadrants.height = 4;
    quadrants.numSamples = 3;
    const std::uint8_t colours[4][3] = {{255, 0, 0}, {0, 255, 0}, {0, 0, 255}, {255, 255, 255}};
    // Each quadrant is 2 x 2 texels: x = 3, y = 0 picks colour 1, green, and x = 1, y = 3 picks
    // colour 2, blue.
    for (int y = 0; y < 4; ++y)
        for (int x = 0; x < 4; ++x)
            for (int c = 0; c < 3; ++c)
                quadrants.pixels.push_back(colours[(y / 2) * 2 + x / 2][c]);
    installFakeImages();
    addFakeImage("quadrants.tif", quadrants);
    const int texture = loadTexture("quadrants.tif");
    removeFakeImages();
    ASSERT_GT(texture, 0);

    auto square = makeSquare(3.0f, Vec3{0.5f, 0.5f, 0.5f}, true, texture);
    std::vector<std::unique_ptr<Geometry>> pieces;
    pieces.push_back(std::move(square));
    // The box stands behind the square and reaches only 0.5 from the axis, clear of the points
    // sampled 1.5 units out.
    pieces.push_back(makeBox(Vec3{0, 0, -3}, 0.5f, Vec3{1, 1, 1})); // gives the body a volume
    addBody(scene, std::move(pieces), 0.0f);
    scene.addLight(frontLight());
    scene.buildLightList();
    frame(&scene);

    const float lit = 0.6f; // colour 0.5 lit head-on plus the global ambient
    const int offset = 10;  // a quadrant's centre, 1.5 units out at 5 units' distance
    // Rows of readPixel count upward, so the image's top row is found at Centre + offset. A texel
    // scales the lit colour: red (1, 0, 0) times 0.6 gives (0.6, 0, 0).
    expectColour(readPixel(Centre - offset, Centre + offset), bytes(lit, 0, 0));
    expectColour(readPixel(Centre + offset, Centre + offset), bytes(0, lit, 0));
    expectColour(readPixel(Centre - offset, Centre - offset), bytes(0, 0, lit));
    expectColour(readPixel(Centre + offset, Centre - offset), bytes(lit, lit, lit));
}

TEST_F(SceneDrawing, ABodyWithTwoPiecesDrawsBothWithItsPositionAndRotation) {
    std::vector<std::unique_ptr<Geometry>> pieces;
    pieces.push_back(makeBox(Vec3{-1.5f, 0, 0}, 0.5f, Vec3{1, 0, 0}));
    pieces.push_back(makeBox(Vec3{1.5f, 0, 0}, 0.5f, Vec3{0, 1, 0}));
    RigidBody* body = addBody(scene, std::move(pieces), 1.0f);
    scene.addLight(frontLight());
    scene.buildLightList();

    frame(&scene);
    // The nearer front faces, at z = 0.5, look larger: 10 pixels x 5 / 4.5 is about 11.
    const int out = 11; // 1.5 units out seen at 4.5 units' distance
    expectColour(readPixel(Centre - out, Centre), bytes(1, 0, 0));
    expectColour(readPixel(Centre + out, Centre), bytes(0, 1, 0));

    // A quarter turn about z and a lift of 0.5: red goes below, green above, both moved.
    body->current->position = Vec3{0.5f, 0.0f, 0.0f};
    // The turn takes the red box from (-1.5, 0) to (0, -1.5) and the green one to (0, 1.5); the
    // position then adds 0.5 in x, which is about 4 pixels at this distance.
    mat4Rotation(&body->current->rotation, 0, 0, 1, 90);
    frame(&scene);
    expectColour(readPixel(Centre - out, Centre), bytes(0, 0, 0));
    expectColour(readPixel(Centre + 4, Centre - out), bytes(1, 0, 0));
    expectColour(readPixel(Centre + 4, Centre + out), bytes(0, 1, 0));
}

// The parameter is the number of lights added to the scene.
class ManyLights : public SceneDrawing, public testing::WithParamInterface<int> {};

TEST_P(ManyLights, TheEighthAndLaterAllConfigureLightSeven) {
    const int count = GetParam();
    // Diffuse varies in red and ambient in green, so that mixing up the two would show.
    for (int i = 0; i < count; ++i)
        scene.addLight(light(Vec3{0.05f * i, 0, 0}, Vec3{0, 0.05f * i, 0}));
    scene.buildLightList();
    frame(&scene);
    for (int i = 0; i < 8; ++i) {
        // Lights 0 to 6 keep their own values, while light 7 ends with those of the last one
        // added: with 10 lights that is number 9, a diffuse red of 0.45.
        const int last = i < 7 ? i : count - 1;
        float diffuse[4], ambient[4], specular[4];
        glGetLightfv(GL_LIGHT0 + i, GL_DIFFUSE, diffuse);
        glGetLightfv(GL_LIGHT0 + i, GL_AMBIENT, ambient);
        glGetLightfv(GL_LIGHT0 + i, GL_SPECULAR, specular);
        EXPECT_FLOAT_EQ(diffuse[0], 0.05f * last) << "light " << i;
        EXPECT_FLOAT_EQ(diffuse[3], 1.0f);
        EXPECT_FLOAT_EQ(ambient[1], 0.05f * last) << "light " << i;
        EXPECT_FLOAT_EQ(ambient[3], 1.0f);
        EXPECT_FLOAT_EQ(specular[2], 1.0f);
        EXPECT_TRUE(glIsEnabled(GL_LIGHT0 + i));
    }
}

// Eight fills OpenGL's lights 0 to 7 exactly, nine goes one over, and ten is the scene's capacity.
INSTANTIATE_TEST_SUITE_P(Counts, ManyLights, testing::Values(8, 9, 10));

TEST_F(SceneDrawing, AddLightKeepsTheFirstTen) {
    for (int i = 0; i < 12; ++i)
        EXPECT_EQ(scene.addLight(light(Vec3{float(i), 0, 0})), i < 10);
    EXPECT_EQ(scene.lightCount, 10);
    // The two refused lights, 10 and 11, have not overwritten the last one kept.
    EXPECT_FLOAT_EQ(scene.lights[9].diffuse.x, 9.0f);
}

TEST_F(SceneDrawing, TheLightListDisablesNoLightsOfAnEarlierScene) {
    auto first = std::make_unique<SceneSimulation>();
    for (float red : {0.1f, 0.2f, 0.3f})
        first->addLight(light(Vec3{red, 0, 0}));
    first->buildLightList();
    frame(first.get());
    // The first scene is gone before the second is built, so whatever remains of its lights is
    // held by the OpenGL context.
    first.reset();

    scene.addLight(light(Vec3{0.9f, 0, 0}));
    scene.buildLightList();
    frame(&scene);
    // Only light 0 is set anew; lights 1 and 2 stay on with the first scene's 0.2 and 0.3.
    const float expected[3] = {0.9f, 0.2f, 0.3f};
    for (int i = 0; i < 3; ++i) {
        EXPECT_TRUE(glIsEnabled(GL_LIGHT0 + i)) << "light " << i;
        float diffuse[4];
        glGetLightfv(GL_LIGHT0 + i, GL_DIFFUSE, diffuse);
        EXPECT_FLOAT_EQ(diffuse[0], expected[i]) << "light " << i;
    }
}

TEST_F(SceneDrawing, LightsStayFixedInTheWorldWhenTheViewTurns) {
    addBox(scene, Vec3{}, 1.0f, Vec3{1, 1, 1});
    scene.addLight(frontLight());
    scene.buildLightList();
    // Seen from behind, the face towards the eye faces away from the light.
    mat4Rotation(&viewRotation, 0, 1, 0, 180);
    // The turned view goes both into OpenGL here and into drawFrame through frame.
    ASSERT_TRUE(loadViewTransform(context.get(), viewRotation, viewTranslation));
    frame(&scene);
    // Only the ambient 0.2 is left; a light that turned with the eye would make this face full
    // white.
    expectColour(readPixel(Centre, Centre), bytes(0.2f, 0.2f, 0.2f));
}

TEST_F(SceneDrawing, AFrameWithStepZeroMovesNothing) {
    RigidBody* body = addBox(scene, Vec3{}, 1.0f, Vec3{1, 1, 1}, 1.0f);
    scene.addLight(frontLight());
    scene.buildLightList();
    // A copy by value, since the step works on the body's own state.
    const BodyState before = *body->current;
    frame(&scene, 0.0f);
    EXPECT_EQ(body->current->position.z, before.position.z);
    EXPECT_EQ(body->current->linearMomentum.z, before.linearMomentum.z);
    // White lit head-on sums to 1.0 + 0.2, which is clamped to 1.
    expectColour(readPixel(Centre, Centre), bytes(1, 1, 1));

    frame(&scene, 0.1f); // a real step falls under gravity
    EXPECT_LT(body->current->position.z, before.position.z);
}

TEST_F(SceneDrawing, AFrameLeavesTheViewTransformAsItFoundIt) {
    addBox(scene, Vec3{}, 1.0f, Vec3{1, 1, 1});
    scene.buildLightList();
    float before[16], after[16];
    glGetFloatv(GL_MODELVIEW_MATRIX, before);
    frame(&scene);
    // A second frame would show a change that adds up from frame to frame.
    frame(&scene);
    glGetFloatv(GL_MODELVIEW_MATRIX, after);
    // Compared exactly, because even a rounding error would build up over many frames.
    for (int i = 0; i < 16; ++i)
        EXPECT_EQ(after[i], before[i]) << "element " << i;
    GLint depth = 0;
    glGetIntegerv(GL_MODELVIEW_STACK_DEPTH, &depth);
    // A depth of 1 is the bottom of the stack, so each push has been matched by a pop.
    EXPECT_EQ(depth, 1);
}

TEST_F(SceneDrawing, WithoutASceneTheFrameIsBlack) {
    // White beforehand, so that a frame which cleared nothing would be noticed.
    glClearColor(1, 1, 1, 1);
    glClear(GL_COLOR_BUFFER_BIT);
    frame(nullptr);
    EXPECT_EQ(readPixel(Centre, Centre), (Pixel{0, 0, 0, 0}));
}

TEST_F(SceneDrawing, WithoutAContextTheSceneStillAdvances) {
    PixelFormatRequest colourIndex;
    // Asking for colour index mode instead of RGBA yields a GlContext without a render context,
    // which the assertion confirms before the test relies on it.
    colourIndex.rgbaMode = 0;
    GlContext failed(Size, Size, colourIndex);
    ASSERT_EQ(failed.renderContext, nullptr);
    RigidBody* body = addBox(scene, Vec3{}, 1.0f, Vec3{1, 1, 1}, 1.0f);
    scene.buildLightList();
    const float z = body->current->position.z;
    drawFrame(&failed, &scene, viewRotation, viewTranslation, 0.1f);
    EXPECT_LT(body->current->position.z, z);
    // A null context is accepted as well, and afterwards no context is current.
    drawFrame(nullptr, &scene, viewRotation, viewTranslation, 0.1f);
    EXPECT_FALSE(glContextCurrent());
}

TEST_F(SceneDrawing, ASceneKeepsItsDefaults) {
    // Compared by its bits to pin the exact value, the float just below the one nearest to 1/30 s;
    // the stepping depends on it to the last bit.
    EXPECT_EQ(std::bit_cast<unsigned>(scene.frameInterval), 0x3D088888u);
    EXPECT_EQ(scene.lightCount, 0);
    EXPECT_EQ(SceneSimulation::lightCapacity, 10);
    EXPECT_NE(dynamic_cast<SwiftContactModel*>(scene.contactModel.get()), nullptr);
}

} // namespace
