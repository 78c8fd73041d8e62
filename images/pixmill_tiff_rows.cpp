/*
 * Copies raw pixel rows out of an open TIFF and passes them to a callback from top to bottom.
 * Striped files are read a scanline at a time; tiled files are assembled into a band as high as
 * one tile, which is then handed out row by row. Both paths check the library's buffer size
 * against the caller's pixel size before reading. A failed read stops the run with a reason, after
 * earlier rows may already have been delivered.
 */
#include "images/pixmill_tiff_rows.h"

#include <algorithm>
#include <cstring>
#include <vector>

namespace {

bool readStrips(TIFF* tif, int width, int height, size_t rawPixelBytes,
                const std::function<void(int, const unsigned char*)>& takeRow,
                std::string& reason) {
    tmsize_t lineSize = TIFFScanlineSize(tif);
    // A longer row is accepted, but a shorter one would let takeRow read past the buffer: 10
    // pixels of 3 bytes need 30.
    if (lineSize <= 0 || static_cast<size_t>(lineSize) < width * rawPixelBytes) {
        reason = "inconsistent TIFF row size";
        return false;
    }
    std::vector<unsigned char> line(lineSize);
    for (int y = 0; y < height; ++y) {
        if (TIFFReadScanline(tif, line.data(), y, 0) < 0) {
            reason = "cannot read row " + std::to_string(y);
            return false;
        }
        // The buffer is reused for the next row, so takeRow must copy whatever it wants to keep.
        takeRow(y, line.data());
    }
    return true;
}

bool readTiles(TIFF* tif, int width, int height, size_t rawPixelBytes,
               const std::function<void(int, const unsigned char*)>& takeRow, std::string& reason) {
    uint32_t tileWidth = 0, tileHeight = 0;
    TIFFGetField(tif, TIFFTAG_TILEWIDTH, &tileWidth);
    TIFFGetField(tif, TIFFTAG_TILELENGTH, &tileHeight);
    tmsize_t tileSize = TIFFTileSize(tif);
    // A tag that is absent leaves its zero, and a zero step would keep the loops below from
    // advancing.
    if (tileWidth == 0 || tileHeight == 0 || tileHeight > 65536 || tileSize <= 0 ||
        static_cast<size_t>(tileSize) < size_t{tileWidth} * tileHeight * rawPixelBytes) {
        reason = "inconsistent TIFF tile size";
        return false;
    }
    size_t rowBytes = width * rawPixelBytes;
    std::vector<unsigned char> tile(tileSize);
    // A tile may reach past the image's bottom edge; the band holds only the rows there are.
    std::vector<unsigned char> band(rowBytes * std::min<uint32_t>(tileHeight, height));
    for (uint32_t top = 0; top < static_cast<uint32_t>(height); top += tileHeight) {
        uint32_t rows = std::min<uint32_t>(tileHeight, height - top);
        for (uint32_t left = 0; left < static_cast<uint32_t>(width); left += tileWidth) {
            if (TIFFReadTile(tif, tile.data(), left, top, 0, 0) < 0) {
                reason =
                    "cannot read the tile at " + std::to_string(left) + ", " + std::to_string(top);
                return false;
            }
            // The last column of tiles is cut at the right edge: with width 100 and tiles of 64,
            // the copies are 64 and then 36 pixels wide.
            size_t copyBytes = std::min<uint32_t>(tileWidth, width - left) * rawPixelBytes;
            for (uint32_t r = 0; r < rows; ++r)
                std::memcpy(band.data() + r * rowBytes + left * rawPixelBytes,
                            tile.data() + r * tileWidth * rawPixelBytes, copyBytes);
        }
        // A row is complete only once all tiles across the image have been copied into the band.
        for (uint32_t r = 0; r < rows; ++r)
            takeRow(static_cast<int>(top + r), band.data() + r * rowBytes);
    }
    return true;
}

} // namespace

bool readTiffRows(TIFF* tif, int width, int height, size_t rawPixelBytes,
                  const std::function<void(int row, const unsigned char* samples)>& takeRow,
                  std::string& reason) {
    return TIFFIsTiled(tif) ? readTiles(tif, width, height, rawPixelBytes, takeRow, reason)
                            : readStrips(tif, width, height, rawPixelBytes, takeRow, reason);
}
