/*
 * Checks the plain-data conversions around a pixel format, with no GL context involved. A request
 * becomes a Win32-style descriptor through describeRequest, chooseFormat turns that into a GL
 * format or refuses it, and describeObtained with recordObtainedFormat carries the obtained format
 * back into the request's fields. The first step is covered by a table of cases, the others by
 * single tests.
 */
#include <gtest/gtest.h>

#include <ostream>

#include "render/pixel_format.h"

namespace {

// One request with the descriptor values it must produce. Values that are the same for every case,
// such as size, version and layer, are checked in the test body instead.
struct DescriptorCase {
    const char* name;
    PixelFormatRequest request;
    // Win32 flag bits: 0x25 is OpenGL support 0x20, drawing to a window 0x04 and double buffering
    // 0x01.
    std::uint32_t flags;
    std::uint8_t pixelType;
    // The sum of red, green and blue in RGBA mode, and the index size in colour-index mode.
    std::uint8_t colorBits;
    std::uint8_t bits[4];   // red, green, blue, alpha
    std::uint8_t shifts[4]; // red, green, blue, alpha
    std::uint8_t accum[5];  // total, red, green, blue, alpha
    std::uint8_t depthBits;
    std::uint8_t stencilBits;
};

// GoogleTest finds this by argument-dependent lookup and prints the case name instead of raw
// bytes, so it must stay in the namespace of DescriptorCase.
void PrintTo(const DescriptorCase& c, std::ostream* out) {
    *out << c.name;
}

// Starts from the defaults and applies one change, so a table entry names only the fields it is
// about. The lambdas passed in must not capture, or they would not convert to this function
// pointer.
PixelFormatRequest request(void (*change)(PixelFormatRequest&)) {
    PixelFormatRequest r;
    change(r);
    return r;
}

class Descriptor : public testing::TestWithParam<DescriptorCase> {};

TEST_P(Descriptor, AsksForTheRequestedFormat) {
    const DescriptorCase& c = GetParam();
    PixelFormatDescriptor d = describeRequest(c.request);
    // The byte size of the Win32 structure, which its first field states.
    EXPECT_EQ(d.nSize, 40);
    EXPECT_EQ(d.nVersion, 1);
    EXPECT_EQ(d.dwFlags, c.flags);
    EXPECT_EQ(d.iPixelType, c.pixelType);
    EXPECT_EQ(d.cColorBits, c.colorBits);
    EXPECT_EQ(d.cRedBits, c.bits[0]);
    EXPECT_EQ(d.cGreenBits, c.bits[1]);
    EXPECT_EQ(d.cBlueBits, c.bits[2]);
    EXPECT_EQ(d.cAlphaBits, c.bits[3]);
    EXPECT_EQ(d.cRedShift, c.shifts[0]);
    EXPECT_EQ(d.cGreenShift, c.shifts[1]);
    EXPECT_EQ(d.cBlueShift, c.shifts[2]);
    EXPECT_EQ(d.cAlphaShift, c.shifts[3]);
    EXPECT_EQ(d.cAccumBits, c.accum[0]);
    EXPECT_EQ(d.cAccumRedBits, c.accum[1]);
    EXPECT_EQ(d.cAccumGreenBits, c.accum[2]);
    EXPECT_EQ(d.cAccumBlueBits, c.accum[3]);
    EXPECT_EQ(d.cAccumAlphaBits, c.accum[4]);
    EXPECT_EQ(d.cDepthBits, c.depthBits);
    EXPECT_EQ(d.cStencilBits, c.stencilBits);
    EXPECT_EQ(d.cAuxBuffers, 0);
    EXPECT_EQ(d.iLayerType, PFD_MAIN_PLANE);
}

INSTANTIATE_TEST_SUITE_P(
    Requests, Descriptor,
    testing::Values(DescriptorCase{"Default",
                                   PixelFormatRequest{},
                                   0x25,
                                   PFD_TYPE_RGBA,
                                   24,
                                   {8, 8, 8, 8},
                                   {16, 8, 0, 24},
                                   {0, 0, 0, 0, 0},
                                   24,
                                   0},
                    DescriptorCase{"BitmapSingleBuffered",
                                   request([](PixelFormatRequest& r) {
                                       // Bitmap drawing replaces window drawing instead of joining
                                       // it: 0x20 for OpenGL and 0x08 for the bitmap give 0x28,
                                       // without the window's 0x04.
                                       r.drawToBitmap = 1;
                                       r.doubleBuffer = 0;
                                   }),
                                   0x28,
                                   PFD_TYPE_RGBA,
                                   24,
                                   {8, 8, 8, 8},
                                   {16, 8, 0, 24},
                                   {0, 0, 0, 0, 0},
                                   24,
                                   0},
                    // Only exactly 1 switches the options on.
                    DescriptorCase{"OptionsOtherThanOne",
                                   request([](PixelFormatRequest& r) {
                                       // A 2 here still means the window, and a 2 in doubleBuffer
                                       // leaves the double-buffer flag out, so these flags equal
                                       // neither the default nor the bitmap case.
                                       r.drawToBitmap = 2;
                                       r.doubleBuffer = 2;
                                   }),
                                   PFD_SUPPORT_OPENGL | PFD_DRAW_TO_WINDOW,
                                   PFD_TYPE_RGBA,
                                   24,
                                   {8, 8, 8, 8},
                                   {16, 8, 0, 24},
                                   {0, 0, 0, 0, 0},
                                   24,
                                   0},
                    DescriptorCase{"ColourIndex",
                                   request([](PixelFormatRequest& r) {
                                       // The channel fields still hold their defaults of 8, yet
                                       // the descriptor shows 0 for sizes and shifts: in this mode
                                       // only indexBits counts, and it becomes the colour bits.
                                       r.rgbaMode = 0;
                                       r.indexBits = 4;
                                   }),
                                   0x25,
                                   PFD_TYPE_COLORINDEX,
                                   4,
                                   {0, 0, 0, 0},
                                   {0, 0, 0, 0},
                                   {0, 0, 0, 0, 0},
                                   24,
                                   0},
                    // Alpha is not part of the colour bits; the shifts pack blue lowest.
                    DescriptorCase{"UnevenChannels",
                                   request([](PixelFormatRequest& r) {
                                       // The colour bits are 5 + 6 + 5 = 16. Blue starts at bit 0,
                                       // green after blue's 5 bits, red at 5 + 6 = 11, and alpha
                                       // above all three at 16.
                                       r.redBits = 5;
                                       r.greenBits = 6;
                                       r.blueBits = 5;
                                       r.alphaBits = 1;
                                   }),
                                   0x25,
                                   PFD_TYPE_RGBA,
                                   16,
                                   {5, 6, 5, 1},
                                   {11, 5, 0, 16},
                                   {0, 0, 0, 0, 0},
                                   24,
                                   0},
                    DescriptorCase{"AccumulationTakesTheChannelBits",
                                   request([](PixelFormatRequest& r) {
                                       // A nonzero total gives each accumulation channel the size
                                       // of its colour channel, alpha included. With a total of 0,
                                       // as in the default case, the channels stay 0 too.
                                       r.accumBits = 32;
                                       r.stencilBits = 8;
                                   }),
                                   0x25,
                                   PFD_TYPE_RGBA,
                                   24,
                                   {8, 8, 8, 8},
                                   {16, 8, 0, 24},
                                   {32, 8, 8, 8, 8},
                                   24,
                                   8},
                    DescriptorCase{"OnlyTheLowByteCounts",
                                   request([](PixelFormatRequest& r) {
                                       // The descriptor's fields are single bytes: 0x118 is 280
                                       // and keeps 0x18, which is 24, while -1 keeps 0xff, which
                                       // is 255.
                                       r.depthBits = 0x118;
                                       r.stencilBits = -1;
                                   }),
                                   0x25,
                                   PFD_TYPE_RGBA,
                                   24,
                                   {8, 8, 8, 8},
                                   {16, 8, 0, 24},
                                   {0, 0, 0, 0, 0},
                                   0x18,
                                   0xff}),
    [](const auto& info) { return info.param.name; });

TEST(ChooseFormat, RefusesWhatNoBackendOffers) {
    GlFormat format;
    EXPECT_FALSE(chooseFormat(
        describeRequest(request([](PixelFormatRequest& r) { r.rgbaMode = 0; })), &format));
    EXPECT_FALSE(chooseFormat(
        describeRequest(request([](PixelFormatRequest& r) { r.drawToBitmap = 1; })), &format));
    // Starts from a default request, which asks for a window and RGBA, so the refusal can come
    // only from the OpenGL flag removed next.
    PixelFormatDescriptor noOpenGl = describeRequest(PixelFormatRequest{});
    noOpenGl.dwFlags &= ~PFD_SUPPORT_OPENGL;
    EXPECT_FALSE(chooseFormat(noOpenGl, &format));
}

TEST(ChooseFormat, PassesTheWantedSizesOn) {
    GlFormat format;
    ASSERT_TRUE(chooseFormat(describeRequest(request([](PixelFormatRequest& r) {
                                 // All three values differ from the defaults of 8, 0 and 1, so a
                                 // format that ignored the descriptor would fail the checks below.
                                 r.alphaBits = 0;
                                 r.stencilBits = 8;
                                 r.doubleBuffer = 0;
                             })),
                             &format));
    EXPECT_EQ(format.redBits, 8);
    EXPECT_EQ(format.alphaBits, 0);
    EXPECT_EQ(format.depthBits, 24);
    EXPECT_EQ(format.stencilBits, 8);
    EXPECT_FALSE(format.doubleBuffer);
}

TEST(RecordObtainedFormat, ShowsTheObtainedChannelSizesNotTheRequested) {
    GlFormat obtained;
    // A 5-6-5 format without alpha differs from the default request in each channel, so a field
    // left unwritten shows up. Alpha has to drop from 8 to 0.
    obtained.redBits = 5;
    obtained.greenBits = 6;
    obtained.blueBits = 5;
    obtained.alphaBits = 0;
    obtained.depthBits = 16;
    obtained.stencilBits = 8;
    obtained.doubleBuffer = false;
    PixelFormatRequest fields;
    // A marker value that must survive, as recordObtainedFormat writes indexBits only for a
    // colour-index format.
    fields.indexBits = 3;
    recordObtainedFormat(&fields, describeObtained(obtained, true));
    EXPECT_EQ(fields.redBits, 5);
    EXPECT_EQ(fields.greenBits, 6);
    EXPECT_EQ(fields.blueBits, 5);
    EXPECT_EQ(fields.alphaBits, 0);
    EXPECT_EQ(fields.indexBits, 3); // not described in RGBA mode
    EXPECT_EQ(fields.depthBits, 16);
    EXPECT_EQ(fields.stencilBits, 8);
    EXPECT_EQ(fields.accumBits, 0);
    EXPECT_EQ(fields.doubleBuffer, 0);
    EXPECT_EQ(fields.drawToBitmap, 0);
    EXPECT_EQ(fields.rgbaMode, 1);
}

TEST(RecordObtainedFormat, ColourIndexKeepsTheChannelFields) {
    // Filled in by hand, because chooseFormat refuses both colour-index and bitmap formats and so
    // yields none to describe.
    PixelFormatDescriptor actual;
    actual.dwFlags = PFD_SUPPORT_OPENGL | PFD_DRAW_TO_BITMAP;
    actual.iPixelType = PFD_TYPE_COLORINDEX;
    actual.cColorBits = 4;
    actual.cDepthBits = 32;
    PixelFormatRequest fields;
    // The counterpart of the marker in the RGBA test: in colour-index mode the 4 colour bits go to
    // indexBits, and the channel fields keep what they had.
    fields.redBits = 7;
    recordObtainedFormat(&fields, actual);
    EXPECT_EQ(fields.rgbaMode, 0);
    EXPECT_EQ(fields.indexBits, 4);
    EXPECT_EQ(fields.redBits, 7);
    EXPECT_EQ(fields.drawToBitmap, 1);
    EXPECT_EQ(fields.doubleBuffer, 0);
    EXPECT_EQ(fields.depthBits, 32);
}

TEST(DescribeObtained, SaysWhereItDraws) {
    // A default GlFormat is double-buffered, and the second argument adds the window flag.
    EXPECT_EQ(describeObtained(GlFormat{}, true).dwFlags,
              PFD_SUPPORT_OPENGL | PFD_DRAW_TO_WINDOW | PFD_DOUBLEBUFFER);
    GlFormat offScreen;
    offScreen.doubleBuffer = false;
    // Off screen, neither the window nor the bitmap flag is set, which is why a headless context
    // records drawToBitmap as 0.
    EXPECT_EQ(describeObtained(offScreen, false).dwFlags, PFD_SUPPORT_OPENGL);
}

} // namespace
