#include <gtest/gtest.h>

#include <epoxy/gl.h>

#include "geometry/display_list.h"
#include "tests/render/drawing_fixture.h"

namespace {

class DisplayList : public DrawingTest {
  protected:
    // A 1x1 texture of one colour, as texture loading would leave it.
    GLuint solidTexture(std::uint8_t r, std::uint8_t g, std::uint8_t b) {
        GLuint name = 0;
        glGenTextures(1, &name);
        glBindTexture(GL_TEXTURE_2D, name);
        const std::uint8_t texel[3] = {r, g, b};
        glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
        glTexImage2D(GL_TEXTURE_2D, 0, GL_RGB, 1, 1, 0, GL_RGB, GL_UNSIGNED_BYTE, texel);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_NEAREST);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_NEAREST);
        glTexEnvf(GL_TEXTURE_ENV, GL_TEXTURE_ENV_MODE, GL_MODULATE);
        return name;
    }
};

TEST_F(DisplayList, DrawsTheMaterialColourWhereTheMeshStands) {
    auto box = makeBox(Vec3{}, 1.0f, Vec3{1.0f, 0.5f, 0.0f});
    compileDisplayList(box.get());
    ASSERT_NE(box->displayList, 0u);
    callDisplayList(box.get());
    EXPECT_EQ(rgb(readPixel(Centre, Centre)), bytes(1.0f, 0.5f, 0.0f));
    EXPECT_EQ(rgb(readPixel(2, 2)), bytes(0, 0, 0));
}

TEST_F(DisplayList, RecompilingAndDestroyingDeleteTheLists) {
    auto box = makeBox(Vec3{}, 1.0f, Vec3{1.0f, 1.0f, 1.0f});
    compileDisplayList(box.get());
    const unsigned first = box->displayList;
    compileDisplayList(box.get());
    const unsigned second = box->displayList;
    EXPECT_NE(second, 0u);
    EXPECT_FALSE(glIsList(first) && first != second);
    EXPECT_TRUE(glIsList(second));
    box.reset();
    EXPECT_FALSE(glIsList(second));
}

TEST_F(DisplayList, AnEmptyGeometryDrawsNothing) {
    Geometry empty;
    compileDisplayList(&empty);
    EXPECT_NE(empty.displayList, 0u);
    callDisplayList(&empty);
    EXPECT_EQ(rgb(readPixel(Centre, Centre)), bytes(0, 0, 0));
    EXPECT_EQ(glGetError(), static_cast<GLenum>(GL_NO_ERROR));
}

TEST_F(DisplayList, AnUntexturedTriangleIgnoresTheBoundTexture) {
    // Left half textured blue on white, right half plain red; texturing on throughout.
    auto square = makeSquare(3.0f, Vec3{1.0f, 1.0f, 1.0f}, true, 0);
    square->materials[0].texture = static_cast<int>(solidTexture(0, 0, 255));
    Material red;
    red.color = Vec3{1.0f, 0.0f, 0.0f};
    square->materials.push_back(red);
    square->surfaces[0].material = 1; // the lower-right triangle
    glEnable(GL_TEXTURE_2D);
    compileDisplayList(square.get());
    callDisplayList(square.get());
    EXPECT_EQ(rgb(readPixel(Centre + 10, Centre - 15)), bytes(1, 0, 0));
    EXPECT_EQ(rgb(readPixel(Centre - 10, Centre + 15)), bytes(0, 0, 1));
    EXPECT_TRUE(glIsEnabled(GL_TEXTURE_2D)); // texturing comes back on after the plain one
}

// A texture that failed to load leaves its failure value as the name; 9999 was never a texture.
class FailedTexture : public DisplayList, public testing::WithParamInterface<int> {};

TEST_P(FailedTexture, BindsNoTextureSoTheColourShows) {
    glEnable(GL_TEXTURE_2D);
    solidTexture(0, 0, 255); // left bound: would tint the square if drawing kept it
    auto square = makeSquare(3.0f, Vec3{0.0f, 1.0f, 0.0f}, true, GetParam());
    compileDisplayList(square.get());
    callDisplayList(square.get());
    EXPECT_EQ(rgb(readPixel(Centre, Centre)), bytes(0, 1, 0));
    GLint bound = -1;
    glGetIntegerv(GL_TEXTURE_BINDING_2D, &bound);
    EXPECT_EQ(bound, 0);
    EXPECT_FALSE(glIsTexture(static_cast<GLuint>(GetParam())));
    EXPECT_EQ(glGetError(), static_cast<GLenum>(GL_NO_ERROR));
}

INSTANTIATE_TEST_SUITE_P(Names, FailedTexture, testing::Values(-1, 0, 9999));

TEST_F(DisplayList, IndicesOutsideTheArraysAreNotFollowed) {
    auto square = makeSquare(3.0f, Vec3{1.0f, 0.0f, 0.0f}, false, 0);
    square->triangles[0].indices[1] = 99; // this triangle cannot be drawn
    square->surfaces[1].material = 5;     // this one has no material: default grey
    square->surfaces.pop_back();          // and no surface record either
    compileDisplayList(square.get());
    callDisplayList(square.get());
    EXPECT_EQ(rgb(readPixel(Centre - 10, Centre + 10)), bytes(0.8f, 0.8f, 0.8f));
    EXPECT_EQ(rgb(readPixel(Centre + 10, Centre - 10)), bytes(0, 0, 0));
}

TEST_F(DisplayList, WithoutACurrentContextNothingIsCompiled) {
    context->renderContext->doneCurrent();
    auto box = makeBox(Vec3{}, 1.0f, Vec3{1.0f, 1.0f, 1.0f});
    compileDisplayList(box.get());
    EXPECT_EQ(box->displayList, 0u);
    callDisplayList(box.get()); // harmless
}

} // namespace
