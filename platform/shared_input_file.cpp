#include "platform/shared_input_file.h"

#include "platform/os_files.h"

SharedInputFile::SharedInputFile(const std::filesystem::path& path) : std::istream(nullptr) {
    const int descriptor = os_files::OpenSharedForReading(path);
    if (descriptor < 0) {
        setstate(std::ios::failbit);
        return;
    }
    constexpr std::size_t kBufferSize = 1 << 16;
    // The buffer owns the descriptor from here on and closes it.
    buffer_ = std::make_unique<__gnu_cxx::stdio_filebuf<char>>(
        descriptor, std::ios::in | std::ios::binary, kBufferSize);
    rdbuf(buffer_.get());
}
