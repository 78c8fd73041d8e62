/*
 * Compiles small geometries into OpenGL display lists, calls them in a headless frame and judges
 * the outcome by pixels read back, the bound texture, the enable state and the GL error flag. The
 * fixture leaves a current context with a black frame, so the tests go straight to building a
 * geometry, setting texture state, compiling and calling. Texture names have to be in the
 * materials before compileDisplayList runs. Expected colours rest on texels being multiplied by
 * the material colour, so a wrongly textured triangle shows up as black or tinted.
 */
#include <gtest/gtest.h>

#include <epoxy/gl.h>

#include <array>
#include <memory>

#include "geometry/display_list.h"
#include "tests/render/drawing_fixture.h"

namespace {

class DisplayList : public DrawingTest {
  protected:
    // A 1x1 texture of one colour, as texture loading would leave it.
    GLuint solidTexture(std::uint8_t r, std::uint8_t g, std::uint8_t b) {
        // The new texture is still bound on return. Tests use that as leftover state which a
        // correct list must replace or switch off.
        GLuint name = 0;
        glGenTextures(1, &name);
        glBindTexture(GL_TEXTURE_2D, name);
        const std::uint8_t texel[3] = {r, g, b};
        // One RGB texel makes a row of 3 bytes, which is not a multiple of GL's default row
        // alignment of 4, so the row is declared tightly packed.
        glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
        glTexImage2D(GL_TEXTURE_2D, 0, GL_RGB, 1, 1, 0, GL_RGB, GL_UNSIGNED_BYTE, texel);
        // GL's default minifying filter wants mipmaps. With level 0 alone the texture would be
        // incomplete and would not be applied, so a filter without mipmaps is needed.
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_NEAREST);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_NEAREST);
        // Modulating multiplies texel and colour: white times blue stays blue, while red times
        // blue gives black.
        glTexEnvf(GL_TEXTURE_ENV, GL_TEXTURE_ENV_MODE, GL_MODULATE);
        return name;
    }
};

TEST_F(DisplayList, DrawsTheMaterialColourWhereTheMeshStands) {
    auto box = makeBox(Vec3{}, 1.0f, Vec3{1.0f, 0.5f, 0.0f});
    compileDisplayList(box.get());
    ASSERT_NE(box->displayList, 0u);
    callDisplayList(box.get());
    // The middle pixel looks straight at the front face. The expected bytes are 255, 128, 0,
    // because 0.5 * 255 = 127.5 rounds up.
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
    // GL may hand out the freed name again, so the first name may still be a list when it equals
    // the second. A failure is an old list that lives on beside a different new one.
    EXPECT_FALSE(glIsList(first) && first != second);
    EXPECT_TRUE(glIsList(second));
    // The context is still current here, so the geometry's destructor can delete its list. The
    // name was copied into a local to be queried afterwards.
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
    // The 0 passed to makeSquare is replaced before compiling. Making the texture also leaves blue
    // bound, so the plain red triangle would come out black if texturing stayed on for it.
    square->materials[0].texture = static_cast<int>(solidTexture(0, 0, 255));
    Material red;
    red.color = Vec3{1.0f, 0.0f, 0.0f};
    square->materials.push_back(red);
    square->surfaces[0].material = 1; // the lower-right triangle
    glEnable(GL_TEXTURE_2D);
    compileDisplayList(square.get());
    callDisplayList(square.get());
    // The square is split by the diagonal from lower left to upper right. The offset (10, -15)
    // lies below it, in triangle 0, and (-10, 15) lies above it, in triangle 1.
    EXPECT_EQ(rgb(readPixel(Centre + 10, Centre - 15)), bytes(1, 0, 0));
    EXPECT_EQ(rgb(readPixel(Centre - 10, Centre + 15)), bytes(0, 0, 1));
    EXPECT_TRUE(glIsEnabled(GL_TEXTURE_2D)); // texturing comes back on after the plain one
}

// Where the world point (x, y, 0) lands in the frame, as GL maps it now.
std::array<int, 2> pixelOf(float x, float y) {
    GLdouble model[16];
    GLdouble projection[16];
    GLint viewport[4];
    glGetDoublev(GL_MODELVIEW_MATRIX, model);
    glGetDoublev(GL_PROJECTION_MATRIX, projection);
    glGetIntegerv(GL_VIEWPORT, viewport);
    // GL stores matrices by column, so row r of column c is at c * 4 + r. The point has z = 0 and
    // w = 1, so column 2 drops out and column 3 is added as it is.
    double eye[4];
    for (int r = 0; r < 4; ++r)
        eye[r] = model[r] * x + model[4 + r] * y + model[12 + r];
    double clip[4];
    for (int r = 0; r < 4; ++r)
        clip[r] = projection[r] * eye[0] + projection[4 + r] * eye[1] + projection[8 + r] * eye[2] +
                  projection[12 + r] * eye[3];
    // Dividing by w gives -1 to 1 across the viewport. In one 64 pixels wide starting at 0, the
    // middle gives (0 + 1) * 64 / 2 = 32; the cast drops the fraction.
    return {static_cast<int>(viewport[0] + (clip[0] / clip[3] + 1) * viewport[2] / 2),
            static_cast<int>(viewport[1] + (clip[1] / clip[3] + 1) * viewport[3] / 2)};
}

TEST_F(DisplayList, EveryTriangleKeepsItsTextureStateAcrossRunsOfMaterials) {
    // Six unit quads in a 3 x 2 grid, drawn in this order, with materials that switch between
    // textures, to a plain colour and to a texture that failed to load, and back.
    const GLuint blue = solidTexture(0, 0, 255);
    const GLuint green = solidTexture(0, 255, 0);
    struct Quad {
        int material;
        std::array<int, 3> colour;
    };
    // The order covers two quads sharing a material, then textured to plain, plain to another
    // texture, that to a failed one, and back to the first. Material 3 has texture -1, so its own
    // yellow must show.
    const Quad quads[] = {{0, bytes(0, 0, 1)}, {0, bytes(0, 0, 1)}, {1, bytes(1, 0, 0)},
                          {2, bytes(0, 1, 0)}, {3, bytes(1, 1, 0)}, {0, bytes(0, 0, 1)}};
    auto grid = std::make_unique<Geometry>();
    const auto textured = [](Vec3 colour, int texture) {
        Material m;
        m.color = colour;
        m.texture = texture;
        m.flags = Material::Textured;
        return m;
    };
    Material red;
    red.color = Vec3{1.0f, 0.0f, 0.0f};
    // White leaves the texels unchanged, so quads with materials 0 and 2 show the pure texture
    // colour.
    grid->materials = {textured({1, 1, 1}, static_cast<int>(blue)), red,
                       textured({1, 1, 1}, static_cast<int>(green)), textured({1, 1, 0}, -1)};
    for (int q = 0; q < 6; ++q) {
        // Quads 0 to 2 form the upper row and 3 to 5 the lower. Quad 4 is centred at (-0.5, -0.5).
        const float x = -1.5f + static_cast<float>(q % 3);
        const float y = q < 3 ? 0.5f : -0.5f;
        // Corner numbers count from the quad's own first vertex. For quad 4 this is 16, so its
        // second triangle is 16, 18, 19.
        const int first = static_cast<int>(grid->vertices.size());
        grid->vertices.insert(grid->vertices.end(), {{x - 0.5f, y - 0.5f, 0},
                                                     {x + 0.5f, y - 0.5f, 0},
                                                     {x + 0.5f, y + 0.5f, 0},
                                                     {x - 0.5f, y + 0.5f, 0}});
        for (const std::array<int, 3>& corners : {std::array{0, 1, 2}, std::array{0, 2, 3}}) {
            Triangle t;
            TriangleSurface surface;
            for (int k = 0; k < 3; ++k) {
                t.indices[k] = first + corners[k];
                surface.s[k] = corners[k] == 1 || corners[k] == 2 ? 1.0f : 0.0f;
                surface.t[k] = corners[k] >= 2 ? 0.0f : 1.0f;
            }
            surface.material = quads[q].material;
            grid->triangles.push_back(t);
            grid->surfaces.push_back(surface);
        }
    }
    grid->computeTrianglePlanes();
    glEnable(GL_TEXTURE_2D);
    compileDisplayList(grid.get());
    // Binding nothing between compiling and calling proves that the list binds its textures itself
    // and does not lean on what was bound at compile time.
    glBindTexture(GL_TEXTURE_2D, 0);
    callDisplayList(grid.get());
    for (int q = 0; q < 6; ++q) {
        // A quad's centre lies on the edge its two triangles share. Both have the same material,
        // so it doesn't matter which one covers the pixel.
        const auto [px, py] = pixelOf(-1.5f + static_cast<float>(q % 3), q < 3 ? 0.5f : -0.5f);
        EXPECT_EQ(rgb(readPixel(px, py)), quads[q].colour) << "quad " << q;
    }
    EXPECT_TRUE(glIsEnabled(GL_TEXTURE_2D));
    GLint bound = -1;
    glGetIntegerv(GL_TEXTURE_BINDING_2D, &bound);
    EXPECT_EQ(bound, static_cast<GLint>(blue))
        << "the last textured triangle's texture stays bound";
    EXPECT_EQ(glGetError(), static_cast<GLenum>(GL_NO_ERROR));
}

// A texture that failed to load leaves its failure value as the name; 9999 was never a texture.
class FailedTexture : public DisplayList, public testing::WithParamInterface<int> {};

TEST_P(FailedTexture, BindsNoTextureSoTheColourShows) {
    glEnable(GL_TEXTURE_2D);
    solidTexture(0, 0, 255); // left bound: would tint the square if drawing kept it
    // Green times the leftover blue would be black, so a plain green pixel shows that no texture
    // took part.
    auto square = makeSquare(3.0f, Vec3{0.0f, 1.0f, 0.0f}, true, GetParam());
    compileDisplayList(square.get());
    callDisplayList(square.get());
    EXPECT_EQ(rgb(readPixel(Centre, Centre)), bytes(0, 1, 0));
    GLint bound = -1;
    glGetIntegerv(GL_TEXTURE_BINDING_2D, &bound);
    EXPECT_EQ(bound, 0);
    // In this kind of context, binding an unused name creates a texture under it. The name must
    // still be unknown, which shows that the failure value was never bound.
    EXPECT_FALSE(glIsTexture(static_cast<GLuint>(GetParam())));
    EXPECT_EQ(glGetError(), static_cast<GLenum>(GL_NO_ERROR));
}

INSTANTIATE_TEST_SUITE_P(Names, FailedTexture, testing::Values(-1, 0, 9999));

TEST_F(DisplayList, IndicesOutsideTheArraysAreNotFollowed) {
    auto square = makeSquare(3.0f, Vec3{1.0f, 0.0f, 0.0f}, false, 0);
    // The square has vertices 0 to 3.
    square->triangles[0].indices[1] = 99; // this triangle cannot be drawn
    square->surfaces[1].material = 5;     // this one has no material: default grey
    square->surfaces.pop_back();          // and no surface record either
    compileDisplayList(square.get());
    callDisplayList(square.get());
    // This pixel is in the upper-left triangle, drawn in the default grey of 0.8 * 255 = 204. The
    // next one is where the dropped triangle would have been, so it keeps the cleared black.
    EXPECT_EQ(rgb(readPixel(Centre - 10, Centre + 10)), bytes(0.8f, 0.8f, 0.8f));
    EXPECT_EQ(rgb(readPixel(Centre + 10, Centre - 10)), bytes(0, 0, 0));
}

TEST_F(DisplayList, WithoutACurrentContextNothingIsCompiled) {
    // SetUp left the context current on this thread. Once it is released, compiling must leave the
    // list name at 0, and calling with that 0 must do no harm.
    context->renderContext->doneCurrent();
    auto box = makeBox(Vec3{}, 1.0f, Vec3{1.0f, 1.0f, 1.0f});
    compileDisplayList(box.get());
    EXPECT_EQ(box->displayList, 0u);
    callDisplayList(box.get()); // harmless
}

} // namespace
