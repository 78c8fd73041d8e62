// Meshes handed to the kit as views of a caller's records: single-precision vertices and
// indices with other fields between them, read only while the object is registered.
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <limits>
#include <string>
#include <vector>

#include "collision/collision_scene.h"
#include "tests/collision/kit_meshes.h"

namespace {

constexpr double kTolerance = 0.01;

// Records as a caller keeps them: the position among other fields.
struct VertexRecord {
    float x, y, z;
    float weight; // not a coordinate
};
struct TriangleRecord {
    int corners[3];
    int material; // not an index
    float plane[4];
};

struct RecordMesh {
    std::vector<VertexRecord> vertices;
    std::vector<TriangleRecord> triangles;
    MeshPiece view() const {
        MeshPiece p;
        p.floatVertices = vertices.empty() ? nullptr : &vertices[0].x;
        p.triangles = triangles.empty() ? nullptr : triangles[0].corners;
        p.vertexCount = static_cast<int>(vertices.size());
        p.triangleCount = static_cast<int>(triangles.size());
        p.vertexStride = sizeof(VertexRecord) / sizeof(float);
        p.triangleStride = sizeof(TriangleRecord) / sizeof(int);
        return p;
    }
};

// The mesh's records, with fields between the coordinates and indices that would fail the
// kit's checks (a NaN, an index far out of range) were they read as part of them.
RecordMesh records(const KitMesh& m) {
    RecordMesh r;
    for (std::size_t i = 0; i < m.vertices.size(); i += 3)
        r.vertices.push_back(
            {static_cast<float>(m.vertices[i]), static_cast<float>(m.vertices[i + 1]),
             static_cast<float>(m.vertices[i + 2]), std::numeric_limits<float>::quiet_NaN()});
    for (std::size_t i = 0; i < m.triangles.size(); i += 3)
        r.triangles.push_back({{m.triangles[i], m.triangles[i + 1], m.triangles[i + 2]},
                               1 << 30,
                               {std::numeric_limits<float>::quiet_NaN(), 0, 0, 0}});
    return r;
}

// A box whose coordinates are not all exact in single precision, so that a view and the
// doubles it converts to are told apart from the doubles of the written numbers.
KitMesh oddBox() {
    return boxMesh(0.3, 0.7, 0.45, 0.1, -0.2, 0.0);
}

// Everything a query reports for object 1 near a fixed floor (object 0).
struct Answer {
    int pairs = 0;
    std::vector<double> numbers; // distances, points, normals

    bool operator==(const Answer& o) const {
        return pairs == o.pairs && numbers.size() == o.numbers.size() &&
               std::memcmp(numbers.data(), o.numbers.data(), numbers.size() * sizeof(double)) == 0;
    }
};

Answer queryOverFloor(CollisionScene& scene) {
    const double rotation[9] = {0.8, -0.6, 0, 0.6, 0.8, 0, 0, 0, 1};
    const double translation[3] = {0.05, 0.02, 0.455};
    EXPECT_TRUE(scene.Set_Transformation(1, rotation, translation));
    int pairs = 0;
    const int* ids = nullptr;
    const double *distances = nullptr, *points = nullptr, *normals = nullptr;
    EXPECT_FALSE(
        scene.Query_Contact_Determination(kTolerance, &pairs, &ids, &distances, &points, &normals));
    Answer a;
    a.pairs = pairs;
    a.numbers.assign(distances, distances + pairs);
    a.numbers.insert(a.numbers.end(), points, points + 6 * pairs);
    a.numbers.insert(a.numbers.end(), normals, normals + 3 * pairs);
    return a;
}

CollisionScene* withFloor(CollisionScene& scene, const KitMesh& floor) {
    int id = -1;
    EXPECT_TRUE(scene.Add_Object(floor.piece(), &id, true, kTolerance));
    const double identity[9] = {1, 0, 0, 0, 1, 0, 0, 0, 1}, down[3] = {0, 0, -0.5};
    EXPECT_TRUE(scene.Set_Transformation(id, identity, down));
    return &scene;
}

// The doubles a single-precision view stands for.
KitMesh asFloats(KitMesh m) {
    for (double& v : m.vertices)
        v = static_cast<float>(v);
    return m;
}

TEST(MeshView, AnswersAsTheDoublesItConvertsTo) {
    const KitMesh floor = boxMesh(5, 5, 0.5), box = oddBox(), rounded = asFloats(box);
    ASSERT_NE(std::memcmp(box.vertices.data(), rounded.vertices.data(),
                          box.vertices.size() * sizeof(double)),
              0); // the fixture tells the precisions apart

    CollisionScene viewed, plain;
    const RecordMesh r = records(box);
    int id = -1;
    ASSERT_TRUE(withFloor(viewed, floor)->Add_Object(r.view(), &id, false, kTolerance));
    ASSERT_TRUE(withFloor(plain, floor)->Add_Object(rounded.piece(), &id, false, kTolerance));
    const Answer expected = queryOverFloor(plain);
    ASSERT_GT(expected.pairs, 0);
    EXPECT_TRUE(queryOverFloor(viewed) == expected);

    // The same values share a tree however they were handed over; the unrounded ones do not.
    ASSERT_TRUE(viewed.Add_Object(rounded.piece(), &id, false, kTolerance));
    EXPECT_EQ(viewed.stats().sharedModels, 1);
    ASSERT_TRUE(viewed.Add_Object(box.piece(), &id, false, kTolerance));
    EXPECT_EQ(viewed.stats().sharedModels, 1);
}

TEST(MeshView, RecordsMayGoOnceRegistered) {
    const KitMesh floor = boxMesh(5, 5, 0.5), box = oddBox();
    CollisionScene reference, scene;
    int id = -1;
    {
        const RecordMesh kept = records(box);
        ASSERT_TRUE(withFloor(reference, floor)->Add_Object(kept.view(), &id, false, kTolerance));
    }
    RecordMesh r = records(box);
    ASSERT_TRUE(withFloor(scene, floor)->Add_Object(r.view(), &id, false, kTolerance));
    // Spoil the records, then free them: the kit's answers must not change.
    for (VertexRecord& v : r.vertices)
        v.x = v.y = v.z = std::numeric_limits<float>::quiet_NaN();
    for (TriangleRecord& t : r.triangles)
        t.corners[0] = t.corners[1] = t.corners[2] = 1 << 30;
    r = RecordMesh{};
    const Answer expected = queryOverFloor(reference);
    ASSERT_GT(expected.pairs, 0);
    EXPECT_TRUE(queryOverFloor(scene) == expected);
}

struct ViewRefusal {
    const char* name;
    void (*spoil)(RecordMesh& records, MeshPiece& view);
    const char* reason; // part of the message
};

void PrintTo(const ViewRefusal& c, std::ostream* os) {
    *os << c.name;
}

class MeshViewRefusal : public testing::TestWithParam<ViewRefusal> {};

TEST_P(MeshViewRefusal, IsReportedAndTakesNoIdentifier) {
    const ViewRefusal& c = GetParam();
    const KitMesh box = boxMesh(0.5, 0.5, 0.5);
    RecordMesh r = records(box);
    MeshPiece view = r.view();
    c.spoil(r, view);
    CollisionScene scene;
    int id = -7;
    testing::internal::CaptureStderr();
    EXPECT_FALSE(scene.Add_Object(view, &id, false, kTolerance));
    const std::string err = testing::internal::GetCapturedStderr();
    EXPECT_NE(err.find(c.reason), std::string::npos) << err;
    EXPECT_EQ(id, -7);
    EXPECT_EQ(scene.objectCount(), 0);
}

INSTANTIATE_TEST_SUITE_P(
    Views, MeshViewRefusal,
    testing::Values(
        ViewRefusal{"NoVertexRecords", [](RecordMesh&, MeshPiece& v) { v.floatVertices = nullptr; },
                    "no vertices"},
        ViewRefusal{"BothPrecisions",
                    [](RecordMesh&, MeshPiece& v) {
                        static const double spare[3] = {0, 0, 0};
                        v.vertices = spare;
                    },
                    "both precisions"},
        ViewRefusal{"VertexStrideInsideAVertex",
                    [](RecordMesh&, MeshPiece& v) { v.vertexStride = 2; }, "stride"},
        ViewRefusal{"TriangleStrideInsideATriangle",
                    [](RecordMesh&, MeshPiece& v) { v.triangleStride = 0; }, "stride"},
        // Faults in the last record, where a view read without its stride never looks.
        ViewRefusal{"NanInTheLastVertex",
                    [](RecordMesh& r, MeshPiece&) {
                        r.vertices.back().z = std::numeric_limits<float>::infinity();
                    },
                    "vertex 7 is not finite"},
        ViewRefusal{"IndexPastEndInTheLastTriangle",
                    [](RecordMesh& r, MeshPiece&) { r.triangles.back().corners[2] = 8; },
                    "triangle 11 names vertex 8"}),
    [](const auto& info) { return std::string(info.param.name); });

} // namespace
