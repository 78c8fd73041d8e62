/*
 * Recognises an image by its leading bytes and sends it to the decoder for that format. Detection
 * opens and closes the file itself, and the reader that readImage picks opens the path afresh, so
 * the ImageFormat value is all that passes from one step to the other.
 */
#include "images/pixmill_format.h"

#include "files/regular_file.h"
#include "images/pixmill_jpeg_reader.h"
#include "images/pixmill_png_reader.h"
#include "images/pixmill_tiff_reader.h"

#include <cerrno>
#include <cstdio>
#include <cstring>

namespace {

// The length is passed separately because the TIFF signatures contain a zero byte, at which a C
// string would end. Input shorter than the signature does not match.
bool startsWith(const unsigned char* bytes, size_t count, const char* signature, size_t length) {
    return count >= length && std::memcmp(bytes, signature, length) == 0;
}

} // namespace

ImageFormat detectImageFormat(const std::string& path, std::string& reason) {
    std::FILE* file = openRegularFile(path, reason);
    if (!file)
        return ImageFormat::Unknown;
    unsigned char head[8] = {};
    size_t count = std::fread(head, 1, sizeof head, file);
    bool failed = std::ferror(file);
    // Copied before fclose, which may overwrite errno.
    int readErrno = errno;
    std::fclose(file);
    if (failed) {
        reason = std::string("cannot read: ") + std::strerror(readErrno);
        return ImageFormat::Unknown;
    }
    if (startsWith(head, count, "\x89PNG\r\n\x1a\n", 8))
        return ImageFormat::Png;
    // Classic TIFF (42) and BigTIFF (43), in either byte order.
    if (startsWith(head, count, "II*\0", 4) || startsWith(head, count, "MM\0*", 4) ||
        startsWith(head, count, "II+\0", 4) || startsWith(head, count, "MM\0+", 4))
        return ImageFormat::Tiff;
    if (startsWith(head, count, "\xff\xd8\xff", 3))
        return ImageFormat::Jpeg;
    // A short file is no read error: 0 bytes give "empty file", 2 bytes the other text.
    reason = count == 0 ? "empty file" : "not a PNG, TIFF or JPEG image";
    return ImageFormat::Unknown;
}

bool readImage(const std::string& path, ImageFormat format, PixelImage& image,
               std::string& reason) {
    switch (format) {
    case ImageFormat::Png:
        return readPng(path, image, reason);
    case ImageFormat::Tiff:
        return readTiff(path, image, reason);
    case ImageFormat::Jpeg:
        return readJpeg(path, image, reason);
    case ImageFormat::Unknown:
        break;
    }
    reason = "not a PNG, TIFF or JPEG image";
    return false;
}
