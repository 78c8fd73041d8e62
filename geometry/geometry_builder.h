#pragma once

#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "geometry/geometry.h"
#include "geometry/geometry_actions.h"
#include "syntax/diagnostics.h"

// Collects what one geometry file says into the arrays of a Geometry, checking as it goes that
// every block holds as many elements as it declares and that every index names an element that
// exists. Each fault is an error in the diagnostics with the file and line; nothing is ever
// read or written outside the arrays. Texture statements load their images at once.
class GeometryBuilder : public GeometryActions {
  public:
    GeometryBuilder(std::string fileName, Diagnostics& diagnostics);

    // After a parse without syntax errors: ends the last block, checks the triangles' vertex and
    // material indices against the final blocks, and hands over the Geometry (planes not yet
    // computed). Null when any check, here or during the parse, failed; the reasons are in
    // the diagnostics.
    std::unique_ptr<Geometry> finish();

    void vertexBlock(float count) override;
    void vertex(float x, float y, float z) override;
    void triangleBlock(float count) override;
    void triangle(float i, float j, float k, float material) override;
    void texturedTriangle(float i, float j, float k, float material,
                          const TriangleTextureCoordinates& coordinates) override;
    void materialBlock(float count) override;
    void texture(float material, std::string_view file) override;
    void color(float material, float r, float g, float b) override;
    void diffuse(float material, float r, float g, float b) override;
    void specular(float material, float r, float g, float b) override;

    // No file may declare more materials than this: the table is allocated at its start.
    static constexpr long long MaterialLimit = 10000;

  private:
    // The block being read: its kind, its declared count and where it started.
    struct OpenBlock {
        const char* noun = nullptr; // "vertices" or "triangles"; null when none is open
        long long declared = 0;
        long long given = 0;
        int line = 0;
        bool overflowReported = false;
    };

    // A triangle as written; its indices are checked once every block has been read, since
    // blocks come in any order and a later block replaces an earlier one.
    struct WrittenTriangle {
        float corners[3];
        float material;
        int line;
    };

    void error(int line, const std::string& message);
    void closeBlock();
    // Starts a vertex or triangle block; false (and an error) when the count is no count.
    bool openBlock(const char* noun, float count);
    // Whether one more element fits the open block; reports the first that does not.
    bool roomForElement();
    void addTriangle(float i, float j, float k, float material, const TriangleSurface& surface);
    // The material a material statement names, or null (and an error, unless the block's
    // count was refused) when there is none.
    Material* namedMaterial(float index, const char* statement);
    // Whether the triangle's indices name a vertex and a material; reports those that do not.
    bool checkReferences(const WrittenTriangle& t);

    std::string fileName_;
    Diagnostics& diagnostics_;
    OpenBlock block_;
    std::vector<Vec3> vertices_;
    std::vector<WrittenTriangle> written_;
    std::vector<TriangleSurface> surfaces_;
    std::vector<Material> materials_;
    bool hasMaterialBlock_ = false;
    bool materialCountRefused_ = false; // the last material block's count was refused
    int referenceErrors_ = 0;
    int errors_ = 0;
};
