#pragma once

#include <string>
#include <vector>

// How many scenes File > Open Recent lists.
inline constexpr int RecentSceneCount = 8;

// The list after opening `path`: it moves to the front, once, and the oldest beyond
// RecentSceneCount fall off. Empty paths and empty entries are dropped.
std::vector<std::string> withRecent(const std::vector<std::string>& recent,
                                    const std::string& path);

// The list without `path`, as when it could not be opened any more.
std::vector<std::string> withoutRecent(const std::vector<std::string>& recent,
                                       const std::string& path);
