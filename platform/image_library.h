#pragma once

#include "platform/image_handle.h"

class QPainter;

// A small image library: decodes JPEG and PNG files and draws them. Loading reads only the
// header; pixels are decoded on first draw, scaled to what is drawn. Safe from two threads;
// a handle is used by the thread that loaded it.

struct ImageInfo {
    int width = 0;  // as stored in the file
    int height = 0;
};

// Handle of the image in the file at path (UTF-8), 0 on failure.
ImageHandle LoadImageFile(const char* path);
// Handle of the image in the file at path whose stored size is known already: the file is not
// opened until the image is first drawn. Should the file then hold another size, that one
// counts from then on. 0 for an empty path or size.
ImageHandle LoadImageFileOfSize(const char* path, int width, int height);
// True when the file at path decodes whole, to its last pixel. A file cut short may still
// load and draw, its missing part grey: it is not whole. Reads and decodes the whole file.
bool ImageFileIsWhole(const char* path);
// Non-zero when the last load on this thread failed.
int GetImageError();
// Stored width and height; 0, 0 for an unknown handle.
ImageInfo GetImageInfo(ImageHandle image);
// Copies width x height pixels from (srcX, srcY) of the image to (x, y), unscaled.
void DrawImage(QPainter& painter, int x, int y, int width, int height, ImageHandle image, int srcX,
               int srcY);
// Scales the source rectangle of the image into the destination rectangle.
void StretchDrawImage(QPainter& painter, int x, int y, int width, int height, ImageHandle image,
                      int srcX, int srcY, int srcWidth, int srcHeight);
// The same, but from pixels decoded at that size already: false, drawing nothing, when the
// file would have to be read first. An image known not to decode counts as drawn.
bool StretchDrawIfDecoded(QPainter& painter, int x, int y, int width, int height, ImageHandle image,
                          int srcX, int srcY, int srcWidth, int srcHeight);
// Releases the image; 0 is accepted.
void FreeImage(ImageHandle image);

// For the benchmarks: images loaded and not freed, and bytes of decoded pixels held.
int LiveImageCount();
long long DecodedImageBytes();
