#include "images/pixmill_diagnostic.h"

#include <cstdio>

void pixmillReport(const std::string& file, const std::string& reason) {
    std::fprintf(stderr, "pixmill: %s: %s\n", file.c_str(), reason.c_str());
}
