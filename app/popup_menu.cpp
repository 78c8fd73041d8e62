/*
 * Builds the entry list afresh from its two arguments, so check marks and the last entry follow
 * the state passed in.
 */
#include "app/popup_menu.h"

#include "app/commands.h"
#include "app/navigation.h"

// A navigationMode other than the three constants leaves all entries unchecked.
std::vector<PopupEntry> popupEntries(int navigationMode, bool stopped) {
    std::vector<PopupEntry> entries = {
        {"Rotate", Command::Rotate, navigationMode == NavigateRotate, false},
        {"Pan", Command::Pan, navigationMode == NavigatePan, false},
        {"Zoom", Command::Zoom, navigationMode == NavigateZoom, false},
        {"", 0, false, true},
    };
    if (stopped) {
        entries.push_back({"Go", Command::Go, false, false});
    } else {
        entries.push_back({"Stop", Command::Stop, false, false});
    }
    return entries;
}
