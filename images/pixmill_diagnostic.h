#pragma once

#include <string>

// Tells the user, on the standard error stream, why an image file could not be used, and keeps
// the text as the calling thread's last error (see pixmillLastError).
void pixmillReport(const std::string& file, const std::string& reason);

// Forgets the calling thread's last error.
void pixmillClearLastError();
