#pragma once

#include "images/pixmill.h"

// The image library's reading functions as texture loading calls them. Tests put stand-ins
// here to count and fake image reads; everything else leaves the library's own functions.
struct TextureImageReader {
    int (*open)(const char* fileName, int mode) = pixmillOpen;
    int (*begin)(int handle, int mode) = pixmillBegin;
    int (*getParameter)(int handle, const char* name, int* value) = pixmillGetParameter;
    int (*read)(int handle, int x, int y, int width, int height, void* buffer) = pixmillRead;
    int (*end)(int handle) = pixmillEnd;
    int (*close)(int handle) = pixmillClose;
};

extern TextureImageReader textureImageReader;
