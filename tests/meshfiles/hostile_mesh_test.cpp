// Mesh files made to hurt: each must end as one error naming the file, quickly, with the
// process that loads it unharmed.
#include <gtest/gtest.h>

#include <chrono>
#include <cstdint>
#include <cstring>
#include <filesystem>
#include <string>
#include <sys/stat.h>
#include <unistd.h>

#include "meshfiles/mesh_file_loader.h"
#include "meshfiles/mesh_sandbox.h"
#include "tests/geometry/loading_fixture.h"
#include "tests/meshfiles/mesh_fixtures.h"

namespace {

// The length is given because the value may contain zero bytes, which would end a C string: 2
// becomes 02 00 00 00 on a little-endian machine, the order GLB and binary STL use.
std::string u32(std::uint32_t v) {
    return std::string(reinterpret_cast<const char*>(&v), 4);
}

// A GLB file: the 12-byte header, the JSON chunk padded to four bytes, and a binary chunk.
std::string glb(std::string json, const std::string& bin) {
    // Spaces are legal after the JSON text, so the padding can count as part of the chunk: 10
    // bytes become 12, and the length below is taken after this loop.
    while (json.size() % 4 != 0)
        json += ' ';
    // A chunk is its length, its four-byte type and its data; the length covers the data alone.
    // The binary data is not padded here, so callers pass a multiple of four, such as 36.
    std::string body = u32(static_cast<std::uint32_t>(json.size())) + "JSON" + json;
    if (!bin.empty())
        body += u32(static_cast<std::uint32_t>(bin.size())) + std::string("BIN\0", 4) + bin;
    // The total in the header counts the header's own 12 bytes as well as the chunks.
    return "glTF" + u32(2) + u32(static_cast<std::uint32_t>(12 + body.size())) + body;
}

// A glTF triangle whose buffer is `uri` with `bytes` bytes.
std::string gltfNaming(const std::string& uri, int bytes) {
    // The one size serves both the buffer and its view. Three positions of three 4-byte floats
    // need 36. The uri goes into the JSON unescaped, so it must hold no quotes or backslashes.
    const std::string n = std::to_string(bytes);
    return R"({"asset":{"version":"2.0"},"scene":0,"scenes":[{"nodes":[0]}],"nodes":[{"mesh":0}],
"meshes":[{"primitives":[{"attributes":{"POSITION":0}}]}],
"buffers":[{"uri":")" +
           uri + R"(","byteLength":)" + n + R"(}],
"bufferViews":[{"buffer":0,"byteLength":)" +
           n + R"(}],
"accessors":[{"bufferView":0,"componentType":5126,"count":3,"type":"VEC3",
"min":[0,0,0],"max":[1,1,0]}]})";
}

// Stops before end_header so that a case can add its face element, or leave the header unfinished.
const char* const PlyHead = "ply\nformat ascii 1.0\nelement vertex 3\nproperty float x\n"
                            "property float y\nproperty float z\n";

class HostileMeshFile : public LoadingTest {
  protected:
    // Gives the first error in the form "file: message" and passes over entries of other
    // severities.
    std::string firstError() const {
        for (const Diagnostic& d : diagnostics.entries())
            if (d.severity == Severity::Error)
                return d.file + ": " + d.message;
        return "";
    }
};

TEST_F(HostileMeshFile, IsRefusedWithOneErrorThatSaysWhy) {
    // 2 GB of zeros but for the count, as sparse as the file system allows: the count is
    // consistent with the size, and over what the machine may import.
    const std::uint32_t sparseTriangles = 42949672;
    // 80 bytes of header and a 4-byte count make 84, the offset where the triangles start. The
    // spaces keep the file from beginning with "solid", as an ASCII STL does.
    std::string stlHeader(80, ' ');
    stlHeader += u32(sparseTriangles);
    // 300000000 positions of 12 bytes are 3.6 GB and fit the stated 4 GB, so the only lie is the
    // buffer's size against the 36 bytes really there.
    const std::string bombJson =
        R"({"asset":{"version":"2.0"},"meshes":[{"primitives":[{"attributes":{"POSITION":0}}]}],
"buffers":[{"byteLength":4000000000}],"bufferViews":[{"buffer":0,"byteLength":4000000000}],
"accessors":[{"bufferView":0,"componentType":5126,"count":300000000,"type":"VEC3"}]})";
    // Here the buffer is honest at 36 bytes and the accessor lies: 900000000 positions would need
    // 10.8 GB.
    const std::string countJson =
        R"({"asset":{"version":"2.0"},"meshes":[{"primitives":[{"attributes":{"POSITION":0}}]}],
"buffers":[{"byteLength":36}],"bufferViews":[{"buffer":0,"byteLength":36}],
"accessors":[{"bufferView":0,"componentType":5126,"count":900000000,"type":"VEC3"}]})";
    ::mkfifo((folder / "fifo.bin").c_str(), 0600);
    // Written ahead of the loop, since its row in the table has no bytes and the loop then leaves
    // the file as it is.
    write("inner/escape.gltf", gltfNaming("../../../../../../etc/passwd", 36));
    // The sizes in the messages are the least that text can take, two bytes for a number and its
    // separator. Three vertices need 3 x 3 x 2 = 18 bytes, and 4000000000 faces at least 2 bytes
    // each, together 8000000018. The data really there is three vertex lines of 6 bytes and a face
    // line of 8, so 26.
    const struct {
        const char* file;
        std::string bytes;
        const char* error; // the start of the message after "FILE: cannot read mesh file: "
    } cases[] = {
        {"no_end.ply", std::string(PlyHead) + "element face 1\n", "PLY header without end_header"},
        {"bomb.ply",
         std::string(PlyHead) +
             "element face 4000000000\nproperty list uchar int vertex_indices\nend_header\n"
             "0 0 0\n1 0 0\n0 1 0\n3 0 1 2\n",
         "PLY header states 4000000000 \"face\" elements; the elements up to them need at least "
         "8000000018 bytes, the file has 26 bytes after its header"},
        {"bomb.off", "OFF\n3 1000000000 0\n0 0 0\n1 0 0\n0 1 0\n3 0 1 2\n",
         "OFF header states 3 vertices and 1000000000 faces, which need at least 2000000018 "
         "bytes; the file has 26 bytes after its header"},
        {"tiny.off", "OFF\n1 1\n", "OFF header states 1 vertices and 1 faces"},
        {"negative.off", "OFF\n-3 1 0\n", "OFF header states -3 vertices and 1 faces"},
        {"bomb.glb", glb(bombJson, std::string(36, '\0')),
         "glTF buffer 0 states 4000000000 bytes, but has 36 bytes"},
        {"count.glb", glb(countJson, std::string(36, '\0')),
         "glTF accessor 0 states 900000000 elements"},
        {"short.glb", "glTF" + u32(2) + u32(99999) + u32(8) + "JSON{}  ",
         "GLB header states 99999 bytes; the file has 24"},
        // Text the other readers would take (an ASCII STL, and an OBJ) named as GLB.
        {"sniffed.glb", "solid x\nfacet normal 0 0 1\nouter loop\nvertex 0 0 0\nendloop\n",
         "No suitable reader found"},
        {"obj.glb", "v 0 0 0\nv 1 0 0\nv 0 1 0\nf 1 2 3\n", "No suitable reader found"},
        {"passwd.gltf", gltfNaming("/etc/passwd", 36),
         "\"/etc/passwd\" not read: outside the mesh file's folder"},
        {"inner/escape.gltf", "",
         "\"inner/../../../../../../etc/passwd\" not read: outside the mesh file's folder"},
        {"fifo.gltf", gltfNaming("fifo.bin", 36), "\"fifo.bin\" not read: not a regular file"},
        {"fifo.obj", "mtllib fifo.bin\nv 0 0 0\nv 1 0 0\nv 0 1 0\nf 1 2 3\n",
         "\"fifo.bin\" not read: not a regular file"},
        {"unknown.xyz1", "solid x\n", "no reader for \".xyz1\" files"},
        {"sparse.stl", "", "the binary STL header states 42949672 triangles, more than the"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.file);
        // Each case is judged on its own, as the count below must be exactly 1.
        diagnostics.clear();
        if (std::string(c.file) == "sparse.stl") {
            write(c.file, stlHeader);
            // Extending the file leaves a hole that reads as zeros. At 50 bytes a triangle the
            // size is 2147483684, just over what a signed 32-bit int holds, hence the 64-bit
            // factor.
            ASSERT_EQ(::truncate(c.file, 84 + 50 * std::int64_t{sparseTriangles}), 0);
        } else if (!c.bytes.empty()) {
            write(c.file, c.bytes);
        }
        // Opening a FIFO for reading waits for a writer, and none comes here, so those cases
        // return in time only if the kind of file is checked first.
        const auto start = std::chrono::steady_clock::now();
        EXPECT_TRUE(loadMeshFile(c.file, diagnostics).empty());
        EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(10));
        EXPECT_EQ(diagnostics.errorCount(), 1) << testing::PrintToString(formatted(diagnostics));
        // Only the start is compared, so a message may go on with text that depends on the
        // machine, such as its triangle limit.
        const std::string expected = c.file + std::string(": cannot read mesh file: ") + c.error;
        EXPECT_EQ(firstError().substr(0, expected.size()), expected) << firstError();
    }
}

TEST_F(HostileMeshFile, FilesInsideTheFolderAreRead) {
    // The same triangle as the refused ones above, its buffer beside it: read, then refused as
    // the open surface it is.
    std::string triangle(36, '\0');
    // Nine floats of 4 bytes fill the 36-byte string exactly.
    const float corners[9] = {0, 0, 0, 1, 0, 0, 0, 1, 0};
    std::memcpy(triangle.data(), corners, sizeof corners);
    write("in/tri.bin", triangle);
    // The uri is relative to the mesh file's folder, so "tri.bin" means in/tri.bin although the
    // current directory is the one above.
    write("in/tri.gltf", gltfNaming("tri.bin", 36));
    EXPECT_TRUE(loadMeshFile("in/tri.gltf", diagnostics).empty());
    EXPECT_EQ(errorLines(diagnostics),
              (std::vector<std::string>{"in/tri.gltf: not closed: 3 open edges"}));
}

TEST_F(HostileMeshFile, AClosedMeshOfTrianglesWithoutAreaIsAnError) {
    // Four corners on a line, joined as a tetrahedron: closed, and nothing left once the
    // triangles without area are dropped.
    write("line.off", "OFF\n4 4 0\n0 0 0\n1 0 0\n2 0 0\n3 0 0\n"
                      "3 0 1 2\n3 0 3 1\n3 1 3 2\n3 2 3 0\n");
    // Each of the six edges belongs to two faces that run along it in opposite directions, so the
    // mesh passes as closed and the missing area is what must be reported.
    EXPECT_TRUE(loadMeshFile("line.off", diagnostics).empty());
    EXPECT_EQ(errorLines(diagnostics),
              (std::vector<std::string>{"line.off: no triangles with area"}));
}

TEST_F(HostileMeshFile, MoreTrianglesAfterImportThanTheMachineTakesIsAnError) {
    // Quads are triangulated by the importer: the count after import is what is held.
    MeshImportLimits limits = meshImportLimits();
    // Six quads become 12 triangles, one more than this limit, although the file itself states
    // only 6 faces. The vertex limit is left wide so that it plays no part.
    limits.triangles = 11;
    limits.vertices = 100;
    write("quads.off", "OFF\n8 6 0\n0 0 0\n1 0 0\n1 1 0\n0 1 0\n0 0 1\n1 0 1\n1 1 1\n0 1 1\n"
                       "4 0 3 2 1\n4 4 5 6 7\n4 0 1 5 4\n4 2 3 7 6\n4 1 2 6 5\n4 0 4 7 3\n");
    EXPECT_TRUE(loadMeshFile("quads.off", diagnostics, limits).empty());
    EXPECT_EQ(errorLines(diagnostics),
              (std::vector<std::string>{"quads.off: more than 11 triangles or 100 vertices after "
                                        "import, the most a mesh file may have on this machine"}));
    diagnostics.clear();
    // Exactly at the limit is still allowed.
    limits.triangles = 12;
    EXPECT_EQ(loadMeshFile("quads.off", diagnostics, limits).size(), 1u);
    EXPECT_EQ(diagnostics.errorCount(), 0) << testing::PrintToString(formatted(diagnostics));
}

// The sandbox's own judgement of an importer that misbehaves, with limits small enough to
// reach in a test.
class MisbehavingImporter : public LoadingTest {
  protected:
    // The importer program is set outside the fixture and would outlast it, so TearDown sets it
    // again before the next test can load a mesh.
    void SetUp() override {
        LoadingTest::SetUp();
        setMeshImporterProgram(MISBEHAVING_IMPORTER);
    }
    void TearDown() override {
        setMeshImporterProgram("");
        LoadingTest::TearDown();
    }
};

TEST_F(MisbehavingImporter, EveryFailureIsOneSentence) {
    MeshImportLimits limits;
    // 256 << 20 bytes is the "256 MB" of the message, and the 2 below is its "2 s"; changing
    // either limit means changing the expected text.
    limits.memoryBytes = std::size_t{256} << 20;
    limits.seconds = 2;
    limits.openFiles = 16;
    limits.triangles = 1000;
    limits.vertices = 3000;
    const struct {
        const char* file;
        const char* failure;
    } cases[] = {
        {"abort.stl", "the importer failed (aborted)"},
        {"segv.stl", "the importer failed (crashed: SIGSEGV)"},
        {"spin.stl", "the importer failed (took longer than 2 s)"},
        {"sleep.stl", "the importer failed (took longer than 2 s)"},
        {"eat.stl", "the importer failed (needed more than 256 MB)"},
        {"garbage.stl", "the importer failed (gave an answer that cannot be read)"},
        {"other.stl", "the importer failed (ended with status 5)"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.file);
        // Every case has the same contents, so the file's name is all that tells the importer
        // program which way to fail.
        write(c.file, "solid\n");
        const auto start = std::chrono::steady_clock::now();
        // The sandbox is called without the loader, so the failure is the bare sentence, with no
        // file name before it. The 5 s bound leaves room for the 2 s limit to run out and the
        // process to be ended.
        const SandboxAnswer answer = importInSandbox(c.file, limits);
        EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(5));
        EXPECT_FALSE(answer.meshes.has_value());
        EXPECT_EQ(answer.failure, c.failure);
    }
}

TEST_F(MisbehavingImporter, TheLoadSaysWhichFileAndGoesOn) {
    // A whole box mesh this time, because the loader looks at an STL header itself and has to get
    // past that for the importer's failure to be the one error.
    write("abort.stl", binaryStl(boxMesh(0, 0, 0, 1, 1, 1)));
    EXPECT_TRUE(loadMeshFile("abort.stl", diagnostics).empty());
    EXPECT_EQ(errorLines(diagnostics),
              (std::vector<std::string>{
                  "abort.stl: cannot read mesh file: the importer failed (aborted)"}));
}

} // namespace
