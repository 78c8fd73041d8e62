#include "files/bundled_data.h"

#include <cstdlib>

void publishBundledDataFolder() {
    // Not overwriting: a user's own KESTREL_DATA wins over the folder of the build.
    setenv(BundledDataVariable, KESTREL_DATA_DIR, 0);
}
