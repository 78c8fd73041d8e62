/*
 * Both functions build a new list and leave their input untouched, so the caller has to keep the
 * result.
 */
#include "app/recent_files.h"

std::vector<std::string> withRecent(const std::vector<std::string>& recent,
                                    const std::string& path) {
    std::vector<std::string> list;
    if (!path.empty()) {
        list.push_back(path);
    }
    for (const std::string& p : recent) {
        // Tested before adding, so the new path counts too: with it in front, at most seven older
        // entries follow.
        if (static_cast<int>(list.size()) == RecentSceneCount) {
            break;
        }
        if (!p.empty() && p != path) {
            list.push_back(p);
        }
    }
    return list;
}

std::vector<std::string> withoutRecent(const std::vector<std::string>& recent,
                                       const std::string& path) {
    std::vector<std::string> list;
    for (const std::string& p : recent) {
        if (!p.empty() && p != path) {
            list.push_back(p);
        }
    }
    return list;
}
