#pragma once

#include <optional>
#include <string>

// The image file an image name stands for: the name as given (relative to the current
// directory), then along the "input" search path with findFile's rules.
std::optional<std::string> locateImage(const std::string& name, const std::string& input);

// Where a new image of this name goes: the name plus ".png" inside the "output" folder (the
// current directory when "output" is empty). An absolute name is kept as it is.
std::string outputImagePath(const std::string& name, const std::string& output);
