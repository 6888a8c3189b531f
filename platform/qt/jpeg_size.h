#pragma once

#include <cstdio>

// Reading JPEG files with libjpeg. The stored size, read from the header alone: far cheaper
// than letting Qt's image reader find each file's format among all it knows, which counts with
// thousands of covers to open. And whether the picture data is all there: a decoder fills what
// a cut file lacks with grey and says so only in a warning.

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

enum class JpegWhole {
    NotJpeg,  // the file does not start as a JPEG file does: another reader must look
    Whole,    // it decodes to its end
    Cut,      // its data ends early, or it cannot be decoded at all
};

// Decodes the whole file from its current position (a file just opened), at the smallest scale
// so as to cost little; the position is left anywhere.
JpegWhole CheckWholeJpeg(std::FILE* file);
