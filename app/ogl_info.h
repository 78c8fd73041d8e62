#pragma once

#include <string>

// Text of the "OpenGL Info" message box for the given GL_VENDOR and GL_RENDERER strings. A
// vendor starting with "Microsoft" means the generic software renderer, which earns a hint.
std::string oglInfoText(const std::string& vendor, const std::string& renderer);
