#pragma once

#include <string>

// The folder of Kestrel's programs, e.g. /usr/bin, or empty when the system does not say: the
// running program's own folder, unless a library loaded into another program (the Python
// module inside python3) named the folder its installation keeps the programs in. Installed
// files are found relative to it: PREFIX/bin finds PREFIX/share/kestrel, PREFIX/lib/kestrel and
// PREFIX/bin/kestrel-mesh-import.
std::string programFolder();

// Makes `folder` the programs' folder for the rest of the process (empty: the running
// program's again). Call before anything looks for installed files.
void setProgramFolder(const std::string& folder);

// `relative` (e.g. "../share/kestrel/data") joined to the program's folder when that names an
// existing folder or file there; otherwise `built`, the place in the build tree.
std::string installedOrBuilt(const std::string& relative, const std::string& built);
