#pragma once

#include <optional>
#include <string>
#include <vector>

// Locates `name` (with "." + extension appended when `extension` is given) along a search
// path of ';'-separated directories that may refer to environment variables as &NAME&.
// A null search path selects the built-in table by extension; an empty one tries no directory.
// Returns the path that exists (absolute when found in a directory, the candidate unchanged
// when found as given), or nothing.
std::optional<std::string> findFile(const std::string& name, const char* extension,
                                    const char* searchPath);

// Every path findFile tries for these arguments, in its order: one per directory of the
// search path, absolute, then the candidate as given (relative to the working directory).
std::vector<std::string> findFileCandidates(const std::string& name, const char* extension,
                                            const char* searchPath);

// The directory's expansion joined with the name, made absolute. Never fails.
std::string resolveInDirectory(const std::string& name, const std::string& directory);

// True when the path names an existing file or directory.
bool fileExists(const std::string& path);
