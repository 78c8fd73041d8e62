/*
 * Supplies the key and mouse help as plain text rows, in the order they are shown. The strings
 * bind nothing: CMainDlg::keyPressEvent compares a key with the shortcuts held by the actions, so
 * a changed shortcut leaves its row here as it was until that is edited too.
 */
#include "app/key_table.h"

const std::vector<KeyRow>& keyTable() {
    // Built on the first call and kept until the program ends, so callers can hold the returned
    // reference without copying the rows.
    static const std::vector<KeyRow> rows = {
        {"left drag", "rotate, pan or zoom, as chosen in the right-button menu"},
        {"left drag in rotate mode",
         "turns about the body under the pointer, else about the centre of what is in view"},
        {"Shift + left drag / Ctrl + left drag", "pan / zoom, whatever the menu says"},
        {"left click on a body", "select it: outlined, and shown in the Inspect panel"},
        {"double-click on a body / on empty space",
         "turn about that point from now on / about the view again"},
        {"wheel", "zoom (one notch: a tenth of the distance)"},
        {"right button", "the menu: Rotate, Pan, Zoom, Go or Stop"},
        {"Ctrl + right drag on a body", "pull it with a spring while the simulation runs"},
        {"Space", "Go / Stop"},
        {"Right arrow", "one frame step while stopped"},
        {"+ / -", "double / halve the speed (1/16x to 16x real time)"},
        {"Ctrl+R", "reset the simulation"},
        {"1 2 3 4 5 6", "front, back, left, right, top, bottom view"},
        {"0 / Home / F", "start view of the scene / Reset View / Fit All"},
        {"Ctrl+O / F5", "open a scene or mesh file / reload the one shown"},
        {"Ctrl+S", "Save Frames"},
        {"F1", "the keys and mouse actions (Help > Keys)"},
        {"Ctrl+Q", "exit (Enter and Escape do not)"},
    };
    return rows;
}
