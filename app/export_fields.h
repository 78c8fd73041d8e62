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

// Settings that can run, or a message for the status text saying which field is wrong.
struct ExportFields {
    std::optional<FrameExportSettings> settings;
    std::string message;
};
ExportFields readExportFields(const ExportFieldTexts& texts);
