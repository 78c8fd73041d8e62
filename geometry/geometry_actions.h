#pragma once

#include <string_view>

// Texture coordinates of a triangle's three corners, in file order.
struct TriangleTextureCoordinates {
    float s0, t0, s1, t1, s2, t2;
};

// What a geometry file says, element by element. parseGeometry calls the block operations as
// soon as a block's keyword has been read (with its declared count), the others when the
// element's closing ")" has been read, all in file order. Numbers are passed exactly as
// scanned (counts and indices too); texts are valid only during the call.
class GeometryActions {
  public:
    virtual ~GeometryActions() = default;

    // The line of the token that completed the running element, for the action's diagnostics.
    int line() const { return line_; }
    // Set by the parser before each call.
    void setLine(int line) { line_ = line; }

    virtual void vertexBlock(float count) = 0;          // n vertices
    virtual void vertex(float x, float y, float z) = 0; // ( x y z )

    virtual void triangleBlock(float count) = 0; // n triangles
    // ( i j k m ): corner vertex indices and the material index.
    virtual void triangle(float i, float j, float k, float material) = 0;
    // ( i j k m s0 t0 s1 t1 s2 t2 )
    virtual void texturedTriangle(float i, float j, float k, float material,
                                  const TriangleTextureCoordinates& coordinates) = 0;

    virtual void materialBlock(float count) = 0;                          // n materials
    virtual void texture(float material, std::string_view file) = 0;      // texture m ("file")
    virtual void color(float material, float r, float g, float b) = 0;    // color m (r g b)
    virtual void diffuse(float material, float r, float g, float b) = 0;  // diffuse m (r g b)
    virtual void specular(float material, float r, float g, float b) = 0; // specular m (r g b)

  private:
    int line_ = 0;
};
