#include "platform/qt/jpeg_size.h"

// jpeglib.h needs FILE and size_t declared before it.
#include <jpeglib.h>
// jerror.h after jpeglib.h: it names libjpeg's error codes.
#include <jerror.h>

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

// The warnings that tell of missing picture data, the file's end or the end marker come
// before the last row: libjpeg goes on as if the rest were grey.
void JumpBackAtEndOfData(j_common_ptr info, int level) {
    const int code = info->err->msg_code;
    if (level < 0 && (code == JWRN_JPEG_EOF || code == JWRN_HIT_MARKER)) JumpBack(info);
}

// Enough for the coefficients of a progressive cover many times a cover's size; a file that
// claims more fails the check instead of taking the memory.
constexpr long kMaxCheckMemory = 128L << 20;

enum class HeaderRead { Read, NotJpeg, Broken };

// Kept free of C++ objects with destructors: a longjmp out of libjpeg passes over them.
HeaderRead ReadHeader(std::FILE* file, int& width, int& height) {
    jpeg_decompress_struct info{};
    QuietErrors errors{};
    info.err = jpeg_std_error(&errors.manager);
    errors.manager.error_exit = JumpBack;
    errors.manager.output_message = SayNothing;
    if (setjmp(errors.jump) != 0) {
        // libjpeg's test for a JPEG file is Qt's JPEG reader's: the first two bytes FF D8.
        const bool notJpeg = errors.manager.msg_code == JERR_NO_SOI;
        jpeg_destroy_decompress(&info);
        return notJpeg ? HeaderRead::NotJpeg : HeaderRead::Broken;
    }
    jpeg_create_decompress(&info);
    jpeg_stdio_src(&info, file);
    const bool read = jpeg_read_header(&info, TRUE) == JPEG_HEADER_OK;
    width = static_cast<int>(info.image_width);
    height = static_cast<int>(info.image_height);
    jpeg_destroy_decompress(&info);
    return read ? HeaderRead::Read : HeaderRead::Broken;
}

// Kept free of C++ objects with destructors, as ReadHeader is.
JpegWhole DecodeWhole(std::FILE* file) {
    jpeg_decompress_struct info{};
    QuietErrors errors{};
    info.err = jpeg_std_error(&errors.manager);
    errors.manager.error_exit = JumpBack;
    errors.manager.output_message = SayNothing;
    errors.manager.emit_message = JumpBackAtEndOfData;
    if (setjmp(errors.jump) != 0) {
        const bool notJpeg = errors.manager.msg_code == JERR_NO_SOI;
        jpeg_destroy_decompress(&info);
        return notJpeg ? JpegWhole::NotJpeg : JpegWhole::Cut;
    }
    jpeg_create_decompress(&info);
    info.mem->max_memory_to_use = kMaxCheckMemory;
    jpeg_stdio_src(&info, file);
    jpeg_read_header(&info, TRUE);
    // Every bit of the data is read at any scale; the smallest spares the rest of the work.
    info.scale_num = 1;
    info.scale_denom = 8;
    info.dct_method = JDCT_IFAST;
    info.do_fancy_upsampling = FALSE;
    jpeg_start_decompress(&info);
    JSAMPARRAY row = (*info.mem->alloc_sarray)(reinterpret_cast<j_common_ptr>(&info), JPOOL_IMAGE,
                                               info.output_width * info.output_components, 1);
    while (info.output_scanline < info.output_height) jpeg_read_scanlines(&info, row, 1);
    // Reads on to the end marker. (Its absence shows already: the decoder reads ahead.)
    jpeg_finish_decompress(&info);
    jpeg_destroy_decompress(&info);
    return JpegWhole::Whole;
}

}  // namespace

JpegWhole CheckWholeJpeg(std::FILE* file) { return DecodeWhole(file); }

JpegSize ReadJpegSize(std::FILE* file) {
    JpegSize size;
    int width = 0;
    int height = 0;
    const HeaderRead header = ReadHeader(file, width, height);
    if (header == HeaderRead::NotJpeg) return size;
    if (header == HeaderRead::Broken || width <= 0 || height <= 0) {
        size.kind = JpegSize::Kind::Broken;
        return size;
    }
    size.kind = JpegSize::Kind::Read;
    size.width = width;
    size.height = height;
    return size;
}
