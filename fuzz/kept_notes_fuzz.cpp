// The kept catalogue notes' reader over any bytes, sealed with their checksum so that the
// reader's checks past the checksum are reached: whatever it takes must have only safe IDs and
// covers in the cache folder's covers.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>

#include "fetch/book_data_file.h"
#include "fetch/kept_catalogue_notes.h"
#include "fetch/start_index.h"
#include "library/text.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string bytes =
        SealedWithChecksum(std::string(reinterpret_cast<const char*>(data), size));
    const std::filesystem::path cache = "/fuzz/cache";
    const std::optional<CatalogueNotes> notes =
        ParseKeptNotes(bytes, cache, CatalogueVersion{{1, 2}, 3});
    if (!notes) return 0;
    const std::u16string covers = TextFromPath(cache / "covers") + u"/";
    for (const auto& [id, note] : *notes) {
        if (!IsSafeBookId(id) || note == nullptr) std::abort();
        if (!note->coverFile.empty() && note->coverFile.rfind(covers, 0) != 0) std::abort();
        if (!note->coverFile.empty() && note->coverFile.find(u"..") != std::u16string::npos)
            std::abort();
    }
    return 0;
}
