#include "files/path_text.h"

#include <cstdlib>
#include <filesystem>
#include <system_error>

namespace {

// A variable whose value refers back to itself (directly or through others) would expand
// without end; past this many substitutions the directory is given up.
constexpr int kMaxSubstitutions = 64;

bool isSeparator(char c) {
    return c == hostSeparator();
}

std::string environmentValue(const std::string& name) {
    const char* value = name.empty() ? nullptr : std::getenv(name.c_str());
    return value ? toHostSeparators(value) : std::string();
}

// Joins a substituted value (the end of `head`) to the text that followed its reference.
std::string joinAtReference(std::string head, const std::string& tail) {
    // Nothing before the junction: there is nothing to separate, and inserting a separator
    // would turn "&UNSET&models" into a directory under the file-system root.
    if (head.empty())
        return tail;
    bool headEnds = isSeparator(head.back());
    bool tailBegins = !tail.empty() && isSeparator(tail.front());
    if (headEnds && tailBegins)
        head.pop_back();
    else if (!headEnds && !tailBegins)
        head += hostSeparator();
    return head + tail;
}

// Length of the root part of an absolute path ("/" or, on Windows, "\" and "C:\").
size_t rootLength(const std::string& path) {
#ifdef _WIN32
    if (path.size() >= 2 && path[1] == ':')
        return (path.size() >= 3 && isSeparator(path[2])) ? 3 : 2;
#endif
    return (!path.empty() && isSeparator(path[0])) ? 1 : 0;
}

} // namespace

char hostSeparator() {
#ifdef _WIN32
    return '\\';
#else
    return '/';
#endif
}

std::string toHostSeparators(std::string text) {
#ifndef _WIN32
    for (char& c : text)
        if (c == '\\')
            c = '/';
#endif
    return text;
}

bool isAbsolutePath(const std::string& path) {
    if (!path.empty() && (path[0] == '/' || path[0] == '\\'))
        return true;
#ifdef _WIN32
    if (path.size() >= 2 && path[1] == ':')
        return true;
#endif
    return false;
}

std::vector<std::string> splitSearchPath(const std::string& searchPath) {
    std::vector<std::string> directories;
    size_t start = 0;
    while (start <= searchPath.size()) {
        size_t end = searchPath.find(';', start);
        if (end == std::string::npos)
            end = searchPath.size();
        if (end > start)
            directories.push_back(searchPath.substr(start, end - start));
        start = end + 1;
    }
    return directories;
}

DirectoryExpansion expandReferences(const std::string& directory) {
    DirectoryExpansion result{toHostSeparators(directory), true};
    std::string& text = result.text;
    for (int substitutions = 0;; ++substitutions) {
        size_t open = text.find('&');
        size_t close = open == std::string::npos ? open : text.find('&', open + 1);
        if (close == std::string::npos)
            return result;
        if (substitutions == kMaxSubstitutions) {
            result.complete = false;
            return result;
        }
        std::string name = text.substr(open + 1, close - open - 1);
        text =
            joinAtReference(text.substr(0, open) + environmentValue(name), text.substr(close + 1));
    }
}

std::string makeAbsolute(const std::string& path) {
    std::error_code error;
    std::string base = std::filesystem::current_path(error).string();
    if (error || !isAbsolutePath(base))
        return path; // No usable current directory: the relative path is the best answer.

    std::string full = base + hostSeparator() + path;
    size_t root = rootLength(full);
    std::vector<std::string> parts;
    size_t start = root;
    while (start <= full.size()) {
        size_t end = start;
        while (end < full.size() && !isSeparator(full[end]))
            ++end;
        std::string part = full.substr(start, end - start);
        if (part == "..") {
            if (!parts.empty())
                parts.pop_back();
        } else if (!part.empty() && part != ".") {
            parts.push_back(part);
        }
        start = end + 1;
    }

    std::string result = full.substr(0, root);
    for (size_t i = 0; i < parts.size(); ++i) {
        if (i > 0)
            result += hostSeparator();
        result += parts[i];
    }
    return result;
}
