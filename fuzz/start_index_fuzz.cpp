// The start-up index reader over any bytes, sealed with their checksum so that the reader's
// checks past the checksum are reached: whatever it takes must have only safe IDs and cover
// sizes that can be drawn.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>

#include "fetch/book_data_file.h"
#include "fetch/start_index.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    std::string bytes(reinterpret_cast<const char*>(data), size);
    const std::uint64_t checksum = StartIndexChecksum(bytes);
    for (int i = 0; i < 8; ++i) bytes.push_back(static_cast<char>((checksum >> (8 * i)) & 0xFF));
    const std::optional<StartIndex> index = ParseStartIndex(bytes, u"/fuzz/");
    if (!index) return 0;
    for (const auto& [id, book] : index->Books()) {
        if (id != book.ID || !IsSafeBookId(id) || !book.stamp.Known()) std::abort();
        const bool noCover = book.coverWidth == 0 && book.coverHeight == 0;
        if (!noCover && (book.coverWidth <= 0 || book.coverHeight <= 0)) std::abort();
    }
    return 0;
}
