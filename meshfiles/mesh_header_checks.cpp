/*
 * Holds the counts a mesh file states about itself against the file's real size and the import
 * limits, reading only a bounded part of it. headerCountFault picks the check by extension; each
 * check works out the fewest bytes the stated counts could take and returns a sentence about the
 * first contradiction. GLB files are unpacked to their JSON, which then shares its check with
 * plain glTF. No result means only that no contradiction was found: most of what cannot be
 * understood here is left for the importer to report.
 */
#include "meshfiles/mesh_header_checks.h"

#include <cctype>
#include <cstdint>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string_view>
#include <vector>

#include <nlohmann/json.hpp>

namespace {

using Count = unsigned long long;
// Products of counts and sizes are taken in floating point: exact enough to compare with a
// file's size, and never overflowing.
using Bytes = double;

// More than any real header: a PLY header with hundreds of properties is a few kilobytes.
constexpr std::size_t PlyHeaderBytes = 65536;
// JSON above 64 MiB is not parsed here, and the file goes on to the importer without these checks.
constexpr std::size_t GltfJsonBytes = std::size_t{64} << 20;

// The result is shorter than asked when the file is, and empty when it cannot be opened.
std::string readPrefix(const std::string& path, std::size_t bytes) {
    std::ifstream in(path, std::ios::binary);
    std::string text(bytes, '\0');
    in.read(text.data(), static_cast<std::streamsize>(bytes));
    text.resize(static_cast<std::size_t>(in.gcount()));
    return text;
}

// The default of six digits would print 1234567 as 1.23457e+06; fifteen print it in full.
std::string bytesText(Bytes b) {
    std::ostringstream s;
    s.precision(15);
    s << b << " bytes";
    return s.str();
}

// A count equal to its limit passes. The vertices are tested first, so a header over both limits
// is reported for them.
std::optional<std::string> overLimits(const MeshImportLimits& limits, Count vertices,
                                      Count triangles, const std::string& what) {
    if (vertices > static_cast<Count>(limits.vertices))
        return what + " states " + std::to_string(vertices) + " vertices, more than the " +
               std::to_string(limits.vertices) + " a mesh file may have on this machine";
    if (triangles > static_cast<Count>(limits.triangles))
        return what + " states " + std::to_string(triangles) + " triangles, more than the " +
               std::to_string(limits.triangles) + " a mesh file may have on this machine";
    return std::nullopt;
}

// ---- STL: only the binary form counts its triangles, and the importer takes a file for binary
// exactly when that count fills it.
std::optional<std::string> stlFault(const std::string& path, Count size,
                                    const MeshImportLimits& limits) {
    // A binary STL starts with 80 bytes of header and a 4-byte count, so a shorter file cannot be
    // one.
    if (size < 84)
        return std::nullopt;
    const std::string header = readPrefix(path, 84);
    std::uint32_t count = 0;
    // Copied rather than read through a cast pointer, which need not be aligned for the integer.
    std::memcpy(&count, header.data() + 80, 4);
    // Each triangle takes 50 bytes, so 12 of them make a file of 684. The count is widened first:
    // 100 million triangles need 5000000000 bytes, more than 32 bits hold.
    if (84 + 50 * Count{count} != size)
        return std::nullopt; // read as text
    return overLimits(limits, 0, count, "the binary STL header");
}

// ---- PLY
std::size_t scalarBytes(const std::string& type) {
    static const std::pair<const char*, std::size_t> sizes[] = {
        {"char", 1},   {"int8", 1},    {"uchar", 1},  {"uint8", 1},  {"short", 2}, {"int16", 2},
        {"ushort", 2}, {"uint16", 2},  {"int", 4},    {"int32", 4},  {"uint", 4},  {"uint32", 4},
        {"float", 4},  {"float32", 4}, {"double", 8}, {"float64", 8}};
    for (const auto& [name, bytes] : sizes)
        if (type == name)
            return bytes;
    return 1;
}

// leastBytes grows with each property line and must stay a lower bound, or files that are in order
// would be refused. In text a value counts as 2 bytes, a digit and a separator.
struct PlyElement {
    std::string name;
    Count count = 0;
    Bytes leastBytes = 0; // of one element
    int properties = 0;
};

// Sums the least bytes of all elements and compares them with what follows the header. In a binary
// file 8 vertices of three floats need 96 bytes, and 6 faces with one "list uchar int" need 6 for
// their lengths alone, 102 together.
std::optional<std::string> plyFault(const std::string& path, Count size,
                                    const MeshImportLimits& limits) {
    const std::string prefix = readPrefix(path, PlyHeaderBytes);
    std::size_t end = prefix.find("end_header");
    if (end == std::string::npos)
        return "PLY header without end_header in its first " + std::to_string(prefix.size()) +
               " bytes";
    // The body starts after the newline that ends the end_header line; without one, the whole
    // prefix counts as header.
    end = prefix.find('\n', end);
    const Count body = size - (end == std::string::npos ? prefix.size() : end + 1);
    std::istringstream lines(prefix.substr(0, end));
    bool binary = false;
    std::vector<PlyElement> elements;
    std::string line;
    while (std::getline(lines, line)) {
        std::istringstream words(line);
        std::string word;
        words >> word;
        if (word == "format") {
            std::string kind;
            words >> kind;
            // Matches both byte orders, whose sizes are the same.
            binary = kind.rfind("binary", 0) == 0;
        } else if (word == "element") {
            PlyElement e;
            words >> e.name >> e.count;
            // Catches a missing or unreadable count. A count of -1 is read into an unsigned type
            // and wraps to a huge value, which the size comparison then refuses.
            if (!words)
                return "PLY header: element line \"" + line + "\" without a count";
            elements.push_back(e);
        } else if (word == "property" && !elements.empty()) {
            // Property lines belong to the element line above them, so the order of the header's
            // lines matters.
            PlyElement& e = elements.back();
            std::string type, countType;
            words >> type;
            ++e.properties;
            if (type == "list") {
                words >> countType; // the list's length; its items may be none
                e.leastBytes += binary ? scalarBytes(countType) : 2;
            } else {
                e.leastBytes += binary ? scalarBytes(type) : 2;
            }
        }
    }
    Bytes needed = 0;
    Count vertices = 0, faces = 0;
    for (const PlyElement& e : elements) {
        // Every element is read, with properties or not: in text at least a line each.
        needed += static_cast<Bytes>(e.count) * (e.leastBytes > 0 ? e.leastBytes : 1);
        if (e.name == "vertex")
            vertices = e.count;
        if (e.name == "face")
            faces = e.count;
        // Tested inside the loop, so the message names the element at which the file runs out.
        if (needed > static_cast<Bytes>(body))
            return "PLY header states " + std::to_string(e.count) + " \"" + e.name +
                   "\" elements; the elements up to them need at least " + bytesText(needed) +
                   ", the file has " + bytesText(static_cast<Bytes>(body)) + " after its header";
    }
    // A face is counted as one triangle, though one with more corners gives several.
    return overLimits(limits, vertices, faces, "the PLY header");
}

// ---- OFF
std::optional<std::string> offFault(const std::string& path, Count size,
                                    const MeshImportLimits& limits) {
    const std::string prefix = readPrefix(path, 4096);
    std::istringstream in(prefix);
    std::string line;
    std::getline(in, line); // OFF, COFF, NOFF and the rest, perhaps with the counts after it
    // Skips the keyword, so "OFF 8 6 12" leaves " 8 6 12" and a bare "OFF" leaves nothing.
    std::size_t letters = 0;
    while (letters < line.size() && std::isalpha(static_cast<unsigned char>(line[letters])))
        ++letters;
    // The counts of a binary file are not text and cannot be read below.
    if (line.find("BINARY") != std::string::npos)
        return std::nullopt;
    std::string counts = line.substr(letters);
    // Looks for the first line with content. A comment line leaves counts blank and a blank line
    // makes it blank again, so both lead to another round; the loop also ends with the prefix.
    while (counts.find_first_not_of(" \t\r") == std::string::npos && std::getline(in, line)) {
        if (!line.empty() && line[0] == '#')
            continue;
        counts = line;
    }
    std::istringstream numbers(counts);
    // Signed, so that a negative count is seen as one instead of wrapping.
    long long vertices = -1, faces = -1;
    numbers >> vertices >> faces;
    if (!numbers)
        return std::nullopt; // the importer reports a header it cannot read
    if (vertices < 0 || faces < 0)
        return "OFF header states " + std::to_string(vertices) + " vertices and " +
               std::to_string(faces) + " faces";
    // The position is just after the line with the counts, or -1 when the stream has reached its
    // end; the whole prefix is then taken as header.
    const long long at = static_cast<long long>(in.tellg());
    const std::size_t headerEnd = at < 0 ? prefix.size() : static_cast<std::size_t>(at);
    // Both are unsigned, so the difference is taken only where it cannot wrap.
    const Count body = size > headerEnd ? size - headerEnd : 0;
    // A vertex is three numbers ("0 0 0\n"), a face at least its corner count ("0\n").
    const Bytes needed = 6.0 * vertices + 2.0 * faces;
    // For example, 8 vertices and 6 faces need 6 * 8 + 2 * 6 = 60 bytes. The edge count is not
    // used.
    if (needed > static_cast<Bytes>(body))
        return "OFF header states " + std::to_string(vertices) + " vertices and " +
               std::to_string(faces) + " faces, which need at least " + bytesText(needed) +
               "; the file has " + bytesText(static_cast<Bytes>(body)) + " after its header";
    return overLimits(limits, Count(vertices), Count(faces), "the OFF header");
}

// ---- glTF and GLB
Count number(const nlohmann::json& object, const char* key, Count fallback = 0) {
    const auto it = object.find(key);
    // A missing key and a value of another type are treated alike, so callers need not check
    // types.
    if (it == object.end() || !it->is_number())
        return fallback;
    const double v = it->get<double>();
    // Clamped before the cast, because converting a double outside the integer's range is
    // undefined. -5 gives 0, 2.7 gives 2, and 1e30 gives the largest Count, which fails the
    // comparisons that follow.
    return v <= 0 ? 0 : v >= 1.8e19 ? Count(-1) : Count(v);
}

// Codes not listed count as 4 bytes, as does a missing one, which arrives as 0.
std::size_t componentBytes(Count type) {
    switch (type) {
    case 5120:
    case 5121:
        return 1;
    case 5122:
    case 5123:
        return 2;
    default:
        return 4;
    }
}

// A missing or unknown type counts as a single component, the smallest need.
std::size_t components(const nlohmann::json& accessor) {
    const auto it = accessor.find("type");
    const std::string type = it != accessor.end() && it->is_string() ? it->get<std::string>() : "";
    static const std::pair<const char*, std::size_t> sizes[] = {
        {"SCALAR", 1}, {"VEC2", 2}, {"VEC3", 3}, {"VEC4", 4},
        {"MAT2", 4},   {"MAT3", 9}, {"MAT4", 16}};
    for (const auto& [name, n] : sizes)
        if (type == name)
            return n;
    return 1;
}

// The bytes buffer `b` really has: the binary chunk, a data URI's decoded length, or the size
// of a file beside the mesh file. Negative when unknown (the importer then finds out).
Bytes bufferBytes(const nlohmann::json& buffer, std::size_t index, Bytes binChunk,
                  const std::filesystem::path& folder) {
    const auto uri = buffer.find("uri");
    // Only the first buffer may lie in the binary chunk; a later one without a uri has no bytes at
    // all.
    if (uri == buffer.end() || !uri->is_string())
        return index == 0 ? binChunk : 0;
    const std::string text = uri->get<std::string>();
    if (text.rfind("data:", 0) == 0) {
        // Assumes base64, where four characters carry three bytes: 16 characters after the comma
        // give 12. Padding is counted too, so the result can be slightly high.
        const std::size_t comma = text.find(',');
        return comma == std::string::npos ? 0 : (text.size() - comma - 1) * 3.0 / 4.0;
    }
    std::error_code ec;
    const auto size = std::filesystem::file_size(folder / text, ec);
    return ec ? -1 : static_cast<Bytes>(size);
}

std::optional<std::string> gltfJsonFault(const std::string& json, Bytes binChunk,
                                         const std::string& path, const MeshImportLimits& limits) {
    // With exceptions turned off, a parse error gives a discarded value, which is no object.
    const nlohmann::json doc = nlohmann::json::parse(json, nullptr, false);
    if (!doc.is_object())
        return std::nullopt; // the importer reports what it cannot parse
    // A missing or mistyped list becomes an empty array, so its loop simply does not run.
    const auto list = [&doc](const char* key) {
        const auto it = doc.find(key);
        return it != doc.end() && it->is_array() ? *it : nlohmann::json::array();
    };
    const nlohmann::json buffers = list("buffers"), views = list("bufferViews"),
                         accessors = list("accessors");
    const std::filesystem::path folder = std::filesystem::path(path).parent_path();
    // Each level is bounded by the one before: buffers by real bytes, views by their buffer,
    // accessors by their view. The size vectors share their indices with the JSON arrays, which is
    // why an entry that is not an object ends the check instead of being skipped.
    std::vector<Bytes> bufferSizes;
    for (std::size_t b = 0; b < buffers.size(); ++b) {
        if (!buffers[b].is_object())
            return std::nullopt;
        const Bytes stated = static_cast<Bytes>(number(buffers[b], "byteLength"));
        const Bytes real = bufferBytes(buffers[b], b, binChunk, folder);
        // Up to 3 missing bytes are tolerated: with 100 real bytes a stated 103 passes and 104
        // does not. A negative real size skips the comparison.
        if (real >= 0 && stated > real + 3)
            return "glTF buffer " + std::to_string(b) + " states " + bytesText(stated) +
                   ", but has " + bytesText(real);
        bufferSizes.push_back(stated);
    }
    std::vector<Bytes> viewSizes;
    for (std::size_t v = 0; v < views.size(); ++v) {
        if (!views[v].is_object())
            return std::nullopt;
        const Count buffer = number(views[v], "buffer");
        // Added as doubles, so a huge offset plus a length cannot wrap round to a small end.
        const Bytes end = static_cast<Bytes>(number(views[v], "byteOffset")) +
                          static_cast<Bytes>(number(views[v], "byteLength"));
        // The index is tested before it is used. A view may end exactly where its buffer does.
        if (buffer >= bufferSizes.size() || end > bufferSizes[buffer])
            return "glTF buffer view " + std::to_string(v) + " ends at " + bytesText(end) +
                   ", beyond its buffer";
        viewSizes.push_back(static_cast<Bytes>(number(views[v], "byteLength")));
    }
    for (std::size_t a = 0; a < accessors.size(); ++a) {
        const nlohmann::json& accessor = accessors[a];
        if (!accessor.is_object())
            return std::nullopt;
        // The limit is applied before the view is looked at, because an accessor without a view
        // has no bytes to bound its count.
        const Count count = number(accessor, "count");
        const std::string what = "glTF accessor " + std::to_string(a);
        if (count > static_cast<Count>(limits.vertices))
            return what + " states " + std::to_string(count) + " elements, more than the " +
                   std::to_string(limits.vertices) + " a mesh file may have on this machine";
        const auto view = accessor.find("bufferView");
        if (view == accessor.end() || !view->is_number() || count == 0)
            continue; // zeros, or sparse values alone: bounded by the count above
        const Count v = number(accessor, "bufferView");
        // Also makes views[v] below valid, as both have the same length.
        if (v >= viewSizes.size())
            return what + " names buffer view " + std::to_string(v) + ", which does not exist";
        const Bytes element = static_cast<Bytes>(componentBytes(number(accessor, "componentType")) *
                                                 components(accessor));
        // A missing stride reads as 0, and the larger of stride and element is used, so the
        // elements then count as tightly packed.
        const Bytes stride = static_cast<Bytes>(number(views[v], "byteStride"));
        // The last element needs only its own size, not a full stride: 24 elements of 12 bytes at
        // a stride of 16 need 16 * 23 + 12 = 380. The count is at least 1 here, so subtracting 1
        // cannot wrap.
        const Bytes needed = static_cast<Bytes>(number(accessor, "byteOffset")) +
                             (stride > element ? stride : element) * static_cast<Bytes>(count - 1) +
                             element;
        if (needed > viewSizes[v])
            return what + " states " + std::to_string(count) + " elements, which need " +
                   bytesText(needed) + ", but its buffer view has " + bytesText(viewSizes[v]);
    }
    return std::nullopt;
}

std::optional<std::string> glbFault(const std::string& path, Count size,
                                    const MeshImportLimits& limits) {
    // 12 bytes of file header and 8 of the first chunk's header. The file's stated length is at
    // offset 8, the JSON chunk's at offset 12.
    const std::string header = readPrefix(path, 20);
    if (header.size() < 20 || header.compare(0, 4, "glTF") != 0)
        return std::nullopt; // not a GLB: the importer refuses it
    std::uint32_t stated = 0, jsonLength = 0;
    std::memcpy(&stated, header.data() + 8, 4);
    std::memcpy(&jsonLength, header.data() + 12, 4);
    // Only a length beyond the file's end is a fault; extra bytes after the stated end are
    // accepted.
    if (stated > size)
        return "GLB header states " + std::to_string(stated) + " bytes; the file has " +
               std::to_string(size);
    // Widened to 64 bits, since a length close to 4 GiB plus 20 would wrap in 32.
    if (20 + Count{jsonLength} > size)
        return "GLB JSON chunk states " + std::to_string(jsonLength) + " bytes; the file has " +
               std::to_string(size - 20) + " after the header";
    if (jsonLength > GltfJsonBytes)
        return std::nullopt;
    // The 8 bytes more are the header of the chunk after the JSON, which begins with that chunk's
    // length.
    const std::string all = readPrefix(path, 20 + std::size_t{jsonLength} + 8);
    const std::string json = all.substr(20, jsonLength);
    Bytes bin = 0;
    // Without a second chunk bin stays 0, so a first buffer that has no uri is held to no bytes.
    if (all.size() >= 20 + std::size_t{jsonLength} + 8) {
        std::uint32_t binLength = 0;
        std::memcpy(&binLength, all.data() + 20 + jsonLength, 4);
        const Count binStart = 20 + Count{jsonLength} + 8;
        // With 1000 bytes of JSON the binary data starts at 1028, and its stated length must fit
        // in the rest.
        if (binStart + binLength > size)
            return "GLB binary chunk states " + std::to_string(binLength) +
                   " bytes; the file has " + std::to_string(size - binStart) + " after its start";
        bin = binLength;
    }
    return gltfJsonFault(json, bin, path, limits);
}

} // namespace

// The extension must be in lower case and without its dot, as meshExtension gives it; "STL" would
// match no check. Other formats get no check here.
std::optional<std::string> headerCountFault(const std::string& path, const std::string& extension,
                                            const MeshImportLimits& limits) {
    std::error_code ec;
    const Count size = std::filesystem::file_size(path, ec);
    if (ec)
        return std::nullopt;
    if (extension == "stl")
        return stlFault(path, size, limits);
    if (extension == "ply")
        return plyFault(path, size, limits);
    if (extension == "off")
        return offFault(path, size, limits);
    if (extension == "glb")
        return glbFault(path, size, limits);
    // Reads the whole file, as all of it is JSON; there is no binary chunk, hence the 0.
    if (extension == "gltf" && size <= GltfJsonBytes)
        return gltfJsonFault(readPrefix(path, size), 0, path, limits);
    return std::nullopt;
}
