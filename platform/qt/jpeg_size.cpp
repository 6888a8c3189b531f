#include "platform/qt/jpeg_size.h"

// jpeglib.h needs FILE and size_t declared before it.
#include <jpeglib.h>

#include <csetjmp>
#include <cstddef>

namespace {

// libjpeg ends the process on an error unless told otherwise: here an error jumps back to the
// reader, and its warnings and messages are not printed.
struct QuietErrors {
    jpeg_error_mgr manager;
    std::jmp_buf jump;
};

[[noreturn]] void JumpBack(j_common_ptr info) {
    std::longjmp(reinterpret_cast<QuietErrors*>(info->err)->jump, 1);
}

void SayNothing(j_common_ptr) {}

// Kept free of C++ objects with destructors: a longjmp out of libjpeg passes over them.
bool ReadHeader(std::FILE* file, int& width, int& height) {
    jpeg_decompress_struct info{};
    QuietErrors errors{};
    info.err = jpeg_std_error(&errors.manager);
    errors.manager.error_exit = JumpBack;
    errors.manager.output_message = SayNothing;
    if (setjmp(errors.jump) != 0) {
        jpeg_destroy_decompress(&info);
        return false;
    }
    jpeg_create_decompress(&info);
    jpeg_stdio_src(&info, file);
    const bool read = jpeg_read_header(&info, TRUE) == JPEG_HEADER_OK;
    width = static_cast<int>(info.image_width);
    height = static_cast<int>(info.image_height);
    jpeg_destroy_decompress(&info);
    return read;
}

}  // namespace

JpegSize ReadJpegSize(std::FILE* file) {
    JpegSize size;
    // Qt's JPEG reader claims every file that starts with these two bytes.
    std::rewind(file);
    if (std::fgetc(file) != 0xFF || std::fgetc(file) != 0xD8) return size;
    std::rewind(file);
    int width = 0;
    int height = 0;
    if (!ReadHeader(file, width, height) || width <= 0 || height <= 0) {
        size.kind = JpegSize::Kind::Broken;
        return size;
    }
    size.kind = JpegSize::Kind::Read;
    size.width = width;
    size.height = height;
    return size;
}
