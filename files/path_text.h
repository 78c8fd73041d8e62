#pragma once

#include <string>
#include <vector>

// Path text as scene files write it ('\' separators, &NAME& environment references) and as the
// host understands it. Every function works on owned strings, so names and paths of any length
// are handled alike.

// The host's directory separator: '/' on POSIX hosts, '\' on Windows.
char hostSeparator();

// On POSIX hosts '\' is a directory separator in scene text and becomes '/'; Windows keeps it.
std::string toHostSeparators(std::string text);

// A leading separator makes a path absolute; a drive letter ("D:data") does so only on Windows.
bool isAbsolutePath(const std::string& path);

// The non-empty directories of a ';'-separated search path, in order. Empty entries (";;", or
// the end after a trailing ';') are left out: an empty directory would otherwise be joined into
// the file-system root.
std::vector<std::string> splitSearchPath(const std::string& searchPath);

// A directory with its &NAME& references replaced by the variables' values.
struct DirectoryExpansion {
    std::string text;
    // False when the references kept referring to one another past the substitution bound; the
    // text then still holds the references that were left.
    bool complete = true;
};

// Expands the references of `directory` from the start, again and again, so that references
// inside substituted values expand too. Exactly one separator joins a substituted value and the
// text after it.
DirectoryExpansion expandReferences(const std::string& directory);

// `path` made absolute against the current directory, resolving "." and ".." textually; the
// file need not exist.
std::string makeAbsolute(const std::string& path);
