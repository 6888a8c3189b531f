#pragma once

#include <ext/stdio_filebuf.h>
#include <filesystem>
#include <istream>
#include <memory>

// An input stream over a file (in binary), opened as os_files::OpenSharedForReading opens it:
// while it reads, others may delete, rename or replace the file. Fails (tests false) when the
// file cannot be opened. Used for every file another thread or the restart may take away.
class SharedInputFile : public std::istream {
public:
    explicit SharedInputFile(const std::filesystem::path& path);

private:
    std::unique_ptr<__gnu_cxx::stdio_filebuf<char>> buffer_;
};
