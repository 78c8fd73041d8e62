/*
 * Turns the parser's action calls into short text lines so that tests can compare a whole parse at
 * once. The overrides hand their values to add(), which appends to calls and lines together, so
 * entry i of one always belongs to entry i of the other.
 */
#pragma once

#include <sstream>
#include <string>
#include <vector>

#include "geometry/geometry_actions.h"

// Writes each geometry action down as one line, "name value value ...", with its line.
class GeometryRecorder : public GeometryActions {
  public:
    std::vector<std::string> calls;
    std::vector<int> lines;

    void vertexBlock(float n) override { add("vertices", {n}); }
    void vertex(float x, float y, float z) override { add("v", {x, y, z}); }
    void triangleBlock(float n) override { add("triangles", {n}); }
    void triangle(float i, float j, float k, float m) override { add("t", {i, j, k, m}); }
    void texturedTriangle(float i, float j, float k, float m,
                          const TriangleTextureCoordinates& c) override {
        // Written as s, t pairs in corner order after the indices and material, ten numbers in
        // all; "tt" keeps it distinct from a plain "t".
        add("tt", {i, j, k, m, c.s0, c.t0, c.s1, c.t1, c.s2, c.t2});
    }
    void materialBlock(float n) override { add("materials", {n}); }
    void texture(float m, std::string_view file) override {
        // The leading space is needed because add() appends the tail unchanged: "texture 0"
        // becomes "texture 0 wood.png".
        add("texture", {m}, " " + std::string(file));
    }
    void color(float m, float r, float g, float b) override { add("color", {m, r, g, b}); }
    void diffuse(float m, float r, float g, float b) override { add("diffuse", {m, r, g, b}); }
    void specular(float m, float r, float g, float b) override { add("specular", {m, r, g, b}); }

  private:
    void add(const char* name, std::initializer_list<float> values, std::string tail = {}) {
        std::ostringstream out;
        // Default stream formatting drops trailing zeros, so 1.0f is written "1" and 0.5f "0.5";
        // expected strings must use that form.
        out << name;
        for (float v : values)
            out << ' ' << v;
        calls.push_back(out.str() + tail);
        lines.push_back(line());
    }
};
