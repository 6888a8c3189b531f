/*
 * Keeps at most one image for each book that has a cover file, opened the first time CoverOf asks
 * for it, and owns the handles until Take drops them or the object ends.
 */
#include "ui/catalogue_covers.h"

#include <utility>

#include "library/text.h"
#include "platform/image_library.h"

CatalogueCovers::~CatalogueCovers() {
    for (const auto& [id, cover] : covers_)
        if (cover.image != 0) FreeImage(cover.image);
}

void CatalogueCovers::Take(const CatalogueNotes& notes) {
    std::unordered_map<std::u16string, Cover> taken;
    for (const auto& [id, note] : notes) {
        if (note->coverFile.empty()) continue;
        Cover& cover = taken[id];
        cover.file = note->coverFile;
        const auto old = covers_.find(id);
        if (old != covers_.end() && old->second.file == cover.file) {
            cover = old->second;
            // The new map owns the image now; a handle left here would be freed by the loop below.
            old->second.image = 0;  // handed over
        }
    }
    for (const auto& [id, cover] : covers_)
        if (cover.image != 0) FreeImage(cover.image);
    covers_ = std::move(taken);
}

ImageHandle CatalogueCovers::CoverOf(const std::u16string& id) {
    const auto found = covers_.find(id);
    if (found == covers_.end()) return 0;
    Cover& cover = found->second;
    if (!cover.opened) {
        // Set before loading, so a file that gives no image is tried once.
        cover.opened = true;
        cover.image = LoadImageFile(WideToAnsi(cover.file).c_str());
    }
    return cover.image;
}
