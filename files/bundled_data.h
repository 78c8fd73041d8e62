#pragma once

// The environment variable through which scene search paths reach the sample data that comes
// with Kestrel, as in  inpath = "data/geometry;&KESTREL_DATA&/geometry";
inline constexpr const char* BundledDataVariable = "KESTREL_DATA";

// Points KESTREL_DATA at the bundled data folder unless the user has set it, so that the sample
// scenes find their geometry and textures whatever the working directory.
void publishBundledDataFolder();
