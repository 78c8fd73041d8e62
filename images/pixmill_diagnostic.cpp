#include "images/pixmill_diagnostic.h"

#include <cstdio>

#include "images/pixmill.h"

namespace {

// Per thread: frames are written on several threads at once, each wants its own reason.
thread_local std::string lastError;

} // namespace

void pixmillReport(const std::string& file, const std::string& reason) {
    lastError = file + ": " + reason;
    std::fprintf(stderr, "pixmill: %s\n", lastError.c_str());
}

void pixmillClearLastError() {
    lastError.clear();
}

const char* pixmillLastError() {
    return lastError.c_str();
}
