#pragma once

#include <string>
#include <string_view>

// Whether a body file is a mesh file for the import library rather than a geometry file of our
// own language: any name with an extension other than ".geo" (compared without regard to case).
// A name without an extension stays a geometry file, as it always was.
bool isMeshFileName(std::string_view name);

// The file's extension in lower case, without the dot; empty when it has none.
std::string meshExtension(const std::string& path);
