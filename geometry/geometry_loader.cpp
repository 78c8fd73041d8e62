#include "geometry/geometry_loader.h"

#include "files/input_files.h"
#include "geometry/display_list.h"
#include "geometry/geometry_builder.h"
#include "geometry/geometry_parser.h"

std::unique_ptr<Geometry> loadGeometry(const std::string& path, Diagnostics& diagnostics) {
    std::string found, reason;
    const InputFile file = openInputFile(path, &found, &reason);
    if (!file) {
        diagnostics.error(found.empty() ? path : found, 0,
                          found.empty() ? "no such geometry file" : reason);
        return nullptr;
    }

    // Everything the file describes lives in the builder until the file has proved sound, and
    // goes with it otherwise.
    GeometryBuilder builder(found, diagnostics);
    const int errorsBefore = diagnostics.errorCount();
    const ParseResult parsed =
        parseGeometry(SyntaxInput::file(file.get()), found, builder, diagnostics);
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
