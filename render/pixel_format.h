#pragma once

#include <cstdint>

#include "gl/gl_backend.h"

// Values of the window system's pixel-format flags and types, kept so that the requested and
// the obtained format are plain data that can be compared and tested on any platform.
inline constexpr std::uint32_t PFD_DOUBLEBUFFER = 0x00000001;
inline constexpr std::uint32_t PFD_DRAW_TO_WINDOW = 0x00000004;
inline constexpr std::uint32_t PFD_DRAW_TO_BITMAP = 0x00000008;
inline constexpr std::uint32_t PFD_SUPPORT_OPENGL = 0x00000020;
inline constexpr std::uint8_t PFD_TYPE_RGBA = 0;
inline constexpr std::uint8_t PFD_TYPE_COLORINDEX = 1;
inline constexpr std::uint8_t PFD_MAIN_PLANE = 0;

// The wanted pixel-format properties. Only the low 8 bits of each value reach the platform.
class PixelFormatRequest {
  public:
    PixelFormatRequest() = default;
    virtual ~PixelFormatRequest() = default;

    int depthBits = 24;
    int redBits = 8;
    int greenBits = 8;
    int blueBits = 8;
    int alphaBits = 8;
    int indexBits = 8; // colour bits in colour-index mode
    int accumBits = 0; // 0: no accumulation buffer
    int stencilBits = 0;
    int doubleBuffer = 1; // 1 asks for double buffering
    int drawToBitmap = 0; // 1 asks for drawing into a bitmap, anything else into a window
    int rgbaMode = 1;     // 1 asks for RGBA, anything else colour index
};

// The 40-byte pixel-format descriptor, field for field. Fields not set are 0.
struct PixelFormatDescriptor {
    std::uint16_t nSize = 40;
    std::uint16_t nVersion = 1;
    std::uint32_t dwFlags = 0;
    std::uint8_t iPixelType = PFD_TYPE_RGBA;
    std::uint8_t cColorBits = 0;
    std::uint8_t cRedBits = 0;
    std::uint8_t cRedShift = 0;
    std::uint8_t cGreenBits = 0;
    std::uint8_t cGreenShift = 0;
    std::uint8_t cBlueBits = 0;
    std::uint8_t cBlueShift = 0;
    std::uint8_t cAlphaBits = 0;
    std::uint8_t cAlphaShift = 0;
    std::uint8_t cAccumBits = 0;
    std::uint8_t cAccumRedBits = 0;
    std::uint8_t cAccumGreenBits = 0;
    std::uint8_t cAccumBlueBits = 0;
    std::uint8_t cAccumAlphaBits = 0;
    std::uint8_t cDepthBits = 0;
    std::uint8_t cStencilBits = 0;
    std::uint8_t cAuxBuffers = 0;
    std::uint8_t iLayerType = PFD_MAIN_PLANE;
    std::uint8_t bReserved = 0;
    std::uint32_t dwLayerMask = 0;
    std::uint32_t dwVisibleMask = 0;
    std::uint32_t dwDamageMask = 0;
};
static_assert(sizeof(PixelFormatDescriptor) == 40);

// The descriptor that asks the platform for `request`.
PixelFormatDescriptor describeRequest(const PixelFormatRequest& request);

// The closest format our backends can give for `wanted`; false when they have none at all
// (colour-index mode, drawing into a bitmap, no OpenGL support).
bool chooseFormat(const PixelFormatDescriptor& wanted, GlFormat* format);

// The descriptor of a format a backend obtained; `onWindow` says whether it draws to a window.
PixelFormatDescriptor describeObtained(const GlFormat& obtained, bool onWindow);

// Writes the obtained format into `fields`; what the descriptor's mode does not describe (the
// channels in colour-index mode, the index bits in RGBA mode) keeps its value.
void recordObtainedFormat(PixelFormatRequest* fields, const PixelFormatDescriptor& actual);
