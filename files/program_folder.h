#pragma once

#include <string>

// The folder of the running program's own file, e.g. /usr/bin, or empty when the system does
// not say. Installed files are found relative to it: PREFIX/bin/kestrel-cli finds
// PREFIX/share/kestrel and PREFIX/lib/kestrel.
std::string programFolder();

// `relative` (e.g. "../share/kestrel/data") joined to the program's folder when that names an
// existing folder or file there; otherwise `built`, the place in the build tree.
std::string installedOrBuilt(const std::string& relative, const std::string& built);
