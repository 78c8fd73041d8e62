#include "files/bundled_data.h"

#include <cstdlib>

#include "files/program_folder.h"

std::string bundledDataFolder() {
    // An installed program (PREFIX/bin) finds the data installed beside it; one run from the
    // build tree finds the repository's.
    return installedOrBuilt(BundledDataInstalled, KESTREL_DATA_DIR);
}

void publishBundledDataFolder() {
    // Not overwriting: a user's own KESTREL_DATA wins over the folder that comes with Kestrel.
    setenv(BundledDataVariable, bundledDataFolder().c_str(), 0);
}
