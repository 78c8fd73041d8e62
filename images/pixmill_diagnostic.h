#pragma once

#include <string>

// Tells the user, on the standard error stream, why an image file could not be used.
void pixmillReport(const std::string& file, const std::string& reason);
