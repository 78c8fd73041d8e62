#pragma once

#include <string>
#include <vector>

// One line of the view's right-button popup menu.
struct PopupEntry {
    std::string text; // empty for the separator
    int command = 0;  // 0 for the separator
    bool checked = false;
    bool separator = false;
};

// "Rotate", "Pan", "Zoom" with the current mode checked, a separator, then "Go" while stopped
// or "Stop" while running.
std::vector<PopupEntry> popupEntries(int navigationMode, bool stopped);
