/*
 * Assembles the message from the two strings and adds a hint for one vendor prefix.
 */
#include "app/ogl_info.h"

std::string oglInfoText(const std::string& vendor, const std::string& renderer) {
    std::string text = "Vendor: " + vendor + "\nRenderer: " + renderer + "\n";
    // A vendor shorter than nine characters, even an empty one, simply compares unequal.
    if (vendor.compare(0, 9, "Microsoft") == 0) {
        text += "\n!!!Either you have a sucky graphics card,\nor I screwd up the drivers again!!!";
        text +=
            "\nPlaying some Quake usually helps to re-locate the correct drivers.\n(I'm serious)";
    }
    return text;
}
