/*
 * Turns the texts of the export fields into settings that passed the checks, and works out which
 * folder the frames go to. readExportFields scans the numbers, compares the times and hands the
 * rest to checkFrameExport; its result holds either settings or a message, not both.
 * exportFolderState builds on exportFolderText, so the folder shown and the folder tested are the
 * same.
 */
#include "app/export_fields.h"

#include <charconv>
#include <filesystem>
#include <system_error>
#include <unistd.h>

#include "images/pixmill_paths.h"

namespace {

// The blanks "%d" and "%f" skip, as the C locale knows them.
bool isBlank(char c) {
    return c == ' ' || c == '\t' || c == '\n' || c == '\v' || c == '\f' || c == '\r';
}

// Start of the number: blanks skipped, and a '+' dropped, which from_chars does not take.
// Empty when a second sign follows the '+'.
std::string_view numberStart(std::string_view text) {
    // "  +5" becomes "5". "+-5" becomes empty, because from_chars would otherwise accept the "-5"
    // that is left.
    std::size_t i = 0;
    while (i < text.size() && isBlank(text[i])) {
        ++i;
    }
    text.remove_prefix(i);
    if (!text.empty() && text.front() == '+') {
        text.remove_prefix(1);
        if (!text.empty() && (text.front() == '+' || text.front() == '-')) {
            return {};
        }
    }
    return text;
}

template <typename T> std::optional<T> scan(std::string_view text) {
    text = numberStart(text);
    T value{};
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
    // Set when no number starts the text and also when it is out of range for T, so an int too
    // large is refused, not cut down.
    if (error != std::errc{}) {
        return std::nullopt;
    }
    return value;
}

} // namespace

std::optional<int> scanInt(std::string_view text) {
    return scan<int>(text);
}

std::optional<float> scanFloat(std::string_view text) {
    return scan<float>(text);
}

ExportFields readExportFields(const ExportFieldTexts& texts) {
    ExportFields fields;
    const auto width = scanInt(texts.width);
    const auto height = scanInt(texts.height);
    const auto tstart = scanFloat(texts.tstart);
    const auto dTime = scanFloat(texts.dTime);
    const auto tend = scanFloat(texts.tend);
    const struct {
        bool ok;
        const char* message;
    } checks[] = {
        {width.has_value(), "Width must be a whole number of pixels"},
        {height.has_value(), "Height must be a whole number of pixels"},
        {tstart.has_value(), "tstart must be a number of seconds"},
        {tend.has_value(), "tend must be a number of seconds"},
        {dTime.has_value(), "dTime must be a number of seconds"},
    };
    // The first failed check gives the message. Returning here also guards the dereferences below,
    // which need all five values present.
    for (const auto& check : checks) {
        if (!check.ok) {
            fields.message = check.message;
            return fields;
        }
    }
    // Equal times pass.
    if (*tstart > *tend) {
        fields.message = "tstart is after tend: nothing would be written";
        return fields;
    }
    FrameExportSettings settings;
    settings.width = *width;
    settings.height = *height;
    settings.tstart = *tstart;
    settings.tend = *tend;
    settings.dTime = *dTime;
    settings.prefix = texts.prefix;
    settings.where = texts.where;
    fields.message = checkFrameExport(settings);
    if (fields.message.empty()) {
        fields.settings = settings;
    }
    return fields;
}

std::string exportFolderText(const ExportFieldTexts& texts) {
    namespace fs = std::filesystem;
    // A sample frame name is sent through outputImagePath so that a folder inside the prefix
    // counts too; the "0" supplies a file name when the prefix is empty.
    const fs::path frame = outputImagePath(texts.prefix + "0", texts.where);
    std::error_code error;
    fs::path folder = fs::absolute(frame, error).parent_path();
    // If no absolute path can be formed, the path is shown as it came.
    if (error) {
        folder = frame.parent_path();
    }
    std::string text = folder.lexically_normal().string();
    // The root already ends in a separator and must not get a second one.
    if (text.empty() || text.back() != fs::path::preferred_separator) {
        text += fs::path::preferred_separator;
    }
    return text;
}

FolderState exportFolderState(const ExportFieldTexts& texts) {
    namespace fs = std::filesystem;
    fs::path folder = fs::path(exportFolderText(texts)).lexically_normal();
    // "/a/b/" has an empty last part, and its parent path is "/a/b". The walk and the comparison
    // below need this form.
    if (folder.filename().empty()) {
        folder = folder.parent_path(); // without the closing separator
    }
    // Creating a file in a folder takes both write and search permission.
    const auto writable = [](const fs::path& p) {
        std::error_code error;
        return fs::is_directory(p, error) && access(p.c_str(), W_OK | X_OK) == 0;
    };
    // A missing folder can be made when the nearest folder above it that exists takes it.
    fs::path existing = folder;
    std::error_code error;
    // Climbs until something exists; the root is its own parent, which ends the loop. For
    // /data/new/run with just /data present, `existing` ends as /data, and the answer is Missing
    // if /data is writable. A plain file in the way fails the folder test and gives NotWritable.
    while (!existing.empty() && !fs::exists(existing, error) &&
           existing != existing.parent_path()) {
        existing = existing.parent_path();
    }
    if (!writable(existing)) {
        return FolderState::NotWritable;
    }
    return existing == folder ? FolderState::Ready : FolderState::Missing;
}

// For display only: the added characters would make the result a different path.
std::string breakablePathText(const std::string& text) {
    std::string shown;
    for (const char c : text) {
        shown += c;
        if (c == '/' || c == '\\') {
            shown += "\u200b";
        }
    }
    return shown;
}
