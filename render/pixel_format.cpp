/*
 * Converts pixel formats between the request's integers, a descriptor of byte-sized fields and the
 * backends' `GlFormat`. A request passes through `describeRequest` and `chooseFormat` on its way
 * to a backend; the result returns through `describeObtained` and `recordObtainedFormat`.
 * Everything works on plain values, with no GL calls and no shared state.
 */
#include "render/pixel_format.h"

namespace {

// Wraps rather than clamps: 256 becomes 0 and -1 becomes 255.
std::uint8_t low8(int value) {
    return static_cast<std::uint8_t>(value & 0xff);
}

// Channels are packed blue lowest, then green, red, and alpha above them.
void setChannels(PixelFormatDescriptor* d, int red, int green, int blue, int alpha) {
    d->cRedBits = low8(red);
    d->cGreenBits = low8(green);
    d->cBlueBits = low8(blue);
    d->cAlphaBits = low8(alpha);
    // Alpha is not counted as colour. With 8 bits per channel this gives 24 colour bits, and
    // shifts of 0 for blue, 8 for green, 16 for red and 24 for alpha.
    d->cColorBits = low8(red + green + blue);
    d->cRedShift = low8(green + blue);
    d->cGreenShift = low8(blue);
    d->cBlueShift = 0;
    d->cAlphaShift = low8(red + green + blue);
}

} // namespace

PixelFormatDescriptor describeRequest(const PixelFormatRequest& request) {
    PixelFormatDescriptor d;
    d.dwFlags = PFD_SUPPORT_OPENGL;
    d.dwFlags |= request.drawToBitmap == 1 ? PFD_DRAW_TO_BITMAP : PFD_DRAW_TO_WINDOW;
    if (request.doubleBuffer == 1)
        d.dwFlags |= PFD_DOUBLEBUFFER;
    if (request.rgbaMode == 1) {
        d.iPixelType = PFD_TYPE_RGBA;
        setChannels(&d, request.redBits, request.greenBits, request.blueBits, request.alphaBits);
    } else {
        // The channel widths and shifts stay 0 in this mode; only the index size is passed on.
        d.iPixelType = PFD_TYPE_COLORINDEX;
        d.cColorBits = low8(request.indexBits);
    }
    d.cAccumBits = low8(request.accumBits);
    // The accumulation channels borrow the colour channels' widths, and stay 0 when no buffer is
    // wanted.
    if (request.accumBits != 0) {
        d.cAccumRedBits = low8(request.redBits);
        d.cAccumGreenBits = low8(request.greenBits);
        d.cAccumBlueBits = low8(request.blueBits);
        d.cAccumAlphaBits = low8(request.alphaBits);
    }
    d.cDepthBits = low8(request.depthBits);
    d.cStencilBits = low8(request.stencilBits);
    return d;
}

bool chooseFormat(const PixelFormatDescriptor& wanted, GlFormat* format) {
    // On refusal `format` is left untouched.
    if ((wanted.dwFlags & PFD_SUPPORT_OPENGL) == 0 || (wanted.dwFlags & PFD_DRAW_TO_BITMAP) != 0 ||
        wanted.iPixelType != PFD_TYPE_RGBA)
        return false;
    // The wanted sizes are copied without any search, so what was really obtained has to be asked
    // of the backend afterwards.
    format->redBits = wanted.cRedBits;
    format->greenBits = wanted.cGreenBits;
    format->blueBits = wanted.cBlueBits;
    format->alphaBits = wanted.cAlphaBits;
    format->depthBits = wanted.cDepthBits;
    format->stencilBits = wanted.cStencilBits;
    format->accumBits = wanted.cAccumBits;
    format->doubleBuffer = (wanted.dwFlags & PFD_DOUBLEBUFFER) != 0;
    return true;
}

// An off-screen format carries neither the window nor the bitmap flag, so `recordObtainedFormat`
// then stores `drawToBitmap` as 0.
PixelFormatDescriptor describeObtained(const GlFormat& obtained, bool onWindow) {
    PixelFormatDescriptor d;
    d.dwFlags = PFD_SUPPORT_OPENGL;
    if (onWindow)
        d.dwFlags |= PFD_DRAW_TO_WINDOW;
    if (obtained.doubleBuffer)
        d.dwFlags |= PFD_DOUBLEBUFFER;
    d.iPixelType = PFD_TYPE_RGBA;
    setChannels(&d, obtained.redBits, obtained.greenBits, obtained.blueBits, obtained.alphaBits);
    d.cAccumBits = low8(obtained.accumBits);
    d.cDepthBits = low8(obtained.depthBits);
    d.cStencilBits = low8(obtained.stencilBits);
    return d;
}

void recordObtainedFormat(PixelFormatRequest* fields, const PixelFormatDescriptor& actual) {
    // The flags become exactly 1 or 0, the values `describeRequest` tests for.
    fields->drawToBitmap = (actual.dwFlags & PFD_DRAW_TO_BITMAP) != 0 ? 1 : 0;
    fields->doubleBuffer = (actual.dwFlags & PFD_DOUBLEBUFFER) != 0 ? 1 : 0;
    if (actual.iPixelType == PFD_TYPE_RGBA) {
        fields->redBits = actual.cRedBits;
        fields->greenBits = actual.cGreenBits;
        fields->blueBits = actual.cBlueBits;
        fields->alphaBits = actual.cAlphaBits;
        fields->rgbaMode = 1;
    } else {
        fields->indexBits = actual.cColorBits;
        fields->rgbaMode = 0;
    }
    fields->depthBits = actual.cDepthBits;
    fields->accumBits = actual.cAccumBits;
    fields->stencilBits = actual.cStencilBits;
}
