#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "render/frame_export.h"

// The Save Frames dialog's fields read as "%d" and "%f" read them (leading blanks skipped, the
// number ends at the first character that cannot belong to it, so "640px" is 640), but always
// with a decimal point, whatever the locale. Nothing when the text does not start with a number
// or the number does not fit the type.
std::optional<int> scanInt(std::string_view text);
std::optional<float> scanFloat(std::string_view text);

// The texts of the dialog's edits.
struct ExportFieldTexts {
    std::string width = "640";
    std::string height = "480";
    std::string tstart = "0";
    std::string tend = "10";
    std::string dTime = "0.0333333";
    std::string prefix = "animation";
    std::string where;
};

// The fields by the names they are remembered under between runs of the program.
struct ExportFieldKey {
    const char* key;
    std::string ExportFieldTexts::*text;
};
inline constexpr ExportFieldKey ExportFieldKeys[] = {
    {"width", &ExportFieldTexts::width},   {"height", &ExportFieldTexts::height},
    {"tstart", &ExportFieldTexts::tstart}, {"tend", &ExportFieldTexts::tend},
    {"dTime", &ExportFieldTexts::dTime},   {"prefix", &ExportFieldTexts::prefix},
    {"where", &ExportFieldTexts::where},
};

// The folder the frames of these fields go to, in full: absolute, as the image library places
// them (Where, else the working directory, unless the prefix is itself absolute), ending in a
// separator.
std::string exportFolderText(const ExportFieldTexts& texts);

// `text` with a break opportunity (a zero-width space) after every path separator, so that a
// label can wrap a long path instead of cutting it off.
std::string breakablePathText(const std::string& text);

// Whether the frames' folder (exportFolderText) can take them.
enum class FolderState { Ready, Missing, NotWritable };
FolderState exportFolderState(const ExportFieldTexts& texts);

// Settings that can run, or a message for the status text saying which field is wrong. A start
// after the end is refused here; whether the folder can be written is exportFolderState's.
struct ExportFields {
    std::optional<FrameExportSettings> settings;
    std::string message;
};
ExportFields readExportFields(const ExportFieldTexts& texts);
