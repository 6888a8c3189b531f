#include "fetch/cover_cache.h"

#include <exception>
#include <filesystem>
#include <string>
#include <system_error>
#include <unordered_map>

#include "fetch/book_data_file.h"
#include "fetch/https_client.h"
#include "library/paths.h"
#include "library/text.h"
#include "platform/image_library.h"
#include "platform/shared_input_file.h"

namespace {

// Decoded covers by book ID; the first answer for an ID stands for the whole run.
DecodedCovers CoverCache;

bool CanOpenForReading(const std::filesystem::path& path) {
    SharedInputFile in(path);
    return static_cast<bool>(in);
}

// True when the file at path holds an image the library decodes whole. A cut one would load
// and show its missing part grey.
bool IsWholeImage(const std::u16string& path) {
    const std::string ansiPath = WideToAnsi(path);
    const ImageHandle probe = LoadImageFile(ansiPath.c_str());
    FreeImage(probe);
    return probe != 0 && ImageFileIsWhole(ansiPath.c_str());
}

// Downloads into a temporary file beside the cover and moves it into place only when the
// download brought a whole image, so that a failed download (nothing, an error page, a cut
// image) leaves no cover file that would keep later runs from trying again.
void DownloadCover(const std::u16string& coverPath, const std::u16string& url,
                   const std::u16string& host) {
    const std::u16string partialPath = coverPath + u".part";
    FetchToFile(partialPath, host, url);

    const std::filesystem::path partial = PathFromText(partialPath);
    std::error_code error;
    if (std::filesystem::exists(partial, error) && IsWholeImage(partialPath)) {
        std::filesystem::rename(partial, PathFromText(coverPath), error);
        if (!error) return;
    }
    std::filesystem::remove(partial, error);
}

ImageHandle DecodeCover(const std::u16string& id, const std::u16string& url,
                        const std::u16string& host) {
    if (!IsSafeBookId(id)) return 0;
    const std::u16string path = CoverFilePath(id);
    try {
        // Without a download source the file is only decoded: no need to look for it first.
        if (!url.empty() && !CanOpenForReading(PathFromText(path))) {
            DownloadCover(path, url, host);
        }
        return LoadImageFile(WideToAnsi(path).c_str());
    } catch (const std::exception&) {
        return 0;  // a path the image library cannot be given
    }
}

}  // namespace

ImageHandle LoadCover(const std::u16string& id, const std::u16string& url,
                      const std::u16string& host) {
    const auto cached = CoverCache.find(id);
    if (cached != CoverCache.end()) return cached->second;
    const ImageHandle cover = DecodeCover(id, url, host);
    CoverCache.emplace(id, cover);
    return cover;
}

std::optional<ImageHandle> CachedCover(const std::u16string& id) {
    const auto cached = CoverCache.find(id);
    if (cached == CoverCache.end()) return std::nullopt;
    return cached->second;
}

ImageHandle DecodeCoverFile(const std::u16string& id, const std::u16string& url,
                            const std::u16string& host) {
    return DecodeCover(id, url, host);
}

ImageHandle CoverFileOfSize(const std::u16string& id, int width, int height) {
    if (width <= 0 || height <= 0) return DecodeCover(id, u"", u"");
    if (!IsSafeBookId(id)) return 0;
    try {
        return LoadImageFileOfSize(WideToAnsi(CoverFilePath(id)).c_str(), width, height);
    } catch (const std::exception&) {
        return 0;  // a path the image library cannot be given
    }
}

ImageHandle AdoptCover(const std::u16string& id, ImageHandle cover) {
    const auto [entry, added] = CoverCache.emplace(id, cover);
    if (!added && entry->second != cover) FreeImage(cover);
    return entry->second;
}

bool AdoptAllIntoEmptyCache(DecodedCovers& covers) {
    if (!CoverCache.empty()) return false;
    CoverCache.swap(covers);
    return true;
}

ImageHandle AdoptDownloadedCover(const std::u16string& id, ImageHandle cover) {
    ImageHandle& entry = CoverCache[id];
    if (entry != 0 && entry != cover) {
        FreeImage(cover);
        return entry;
    }
    entry = cover;
    return cover;
}

void ForgetGoneCover(const std::u16string& id) {
    ImageHandle& entry = CoverCache[id];
    FreeImage(entry);
    entry = 0;
}

bool CoverFileExists(const std::u16string& id) {
    if (!IsSafeBookId(id)) return false;
    std::error_code error;
    return std::filesystem::exists(PathFromText(CoverFilePath(id)), error);
}

std::u16string CoverFilePath(const std::u16string& id) {
    if (!IsSafeBookId(id)) return {};
    return ThumbFolder() + id + u".jpg";
}

void ReleaseCoverCache() {
    for (const auto& [id, cover] : CoverCache) FreeImage(cover);
    CoverCache.clear();
}
