#pragma once

#include <string>

// The environment variable through which scene search paths reach the sample data that comes
// with Kestrel, as in  inpath = "data/geometry;&KESTREL_DATA&/geometry";
inline constexpr const char* BundledDataVariable = "KESTREL_DATA";

// Where an installation keeps the sample data, relative to the programs' folder.
inline constexpr const char* BundledDataInstalled = "../share/kestrel/data";

// The sample data folder: the installed one beside the program when there is one, else the
// one of the source tree the program was built from.
std::string bundledDataFolder();

// Points KESTREL_DATA at the bundled data folder unless the user has set it, so that the sample
// scenes find their geometry and textures whatever the working directory.
void publishBundledDataFolder();
