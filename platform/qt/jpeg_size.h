#pragma once

#include <cstdio>

// The stored size of a JPEG image, read from its header with libjpeg: far cheaper than letting
// Qt's image reader find each file's format among all it knows, which counts with thousands of
// covers to open.

struct JpegSize {
    enum class Kind {
        NotJpeg,  // the file does not start as a JPEG file does: another reader must look
        Broken,   // it does, but its header cannot be read
        Read,
    };
    Kind kind = Kind::NotJpeg;
    int width = 0;
    int height = 0;
};

// Reads the file from its current position (a file just opened); the position is left anywhere.
JpegSize ReadJpegSize(std::FILE* file);
