#include "geometry/geometry_loader.h"

#include <cstdio>

#include "files/find_file.h"
#include "files/input_files.h"
#include "files/regular_file.h"
#include "geometry/display_list.h"
#include "geometry/geometry_builder.h"
#include "geometry/geometry_parser.h"

namespace {

struct FileCloser {
    void operator()(std::FILE* file) const { std::fclose(file); }
};

} // namespace

std::unique_ptr<Geometry> loadGeometry(const std::string& path, Diagnostics& diagnostics) {
    const std::optional<std::string> found = findFile(path, nullptr, nullptr);
    if (!found) {
        diagnostics.error(path, 0, "no such geometry file");
        return nullptr;
    }
    std::string reason;
    std::unique_ptr<std::FILE, FileCloser> file(openRegularFile(*found, reason));
    if (!file) {
        diagnostics.error(*found, 0, reason);
        return nullptr;
    }
    noteInputFile(*found); // no output of the run may be written over it

    // Everything the file describes lives in the builder until the file has proved sound, and
    // goes with it otherwise.
    GeometryBuilder builder(*found, diagnostics);
    const int errorsBefore = diagnostics.errorCount();
    const ParseResult parsed =
        parseGeometry(SyntaxInput::file(file.get()), *found, builder, diagnostics);
    // After a syntax error the blocks are cut short: checking them would only add noise.
    if (parsed != ParseResult::Accepted)
        return nullptr;
    std::unique_ptr<Geometry> geometry = builder.finish();
    if (!geometry || diagnostics.errorCount() != errorsBefore)
        return nullptr;

    geometry->computeTrianglePlanes();
    compileDisplayList(geometry.get());
    return geometry;
}
