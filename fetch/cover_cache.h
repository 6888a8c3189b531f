#pragma once

#include <optional>
#include <string>
#include <unordered_map>

#include "platform/image_handle.h"

// The decoded cover of a book: from the cache, else from its cover file, else (when url is
// not empty) downloaded first. The first answer for an ID stands for the whole run.
ImageHandle LoadCover(const std::u16string& id, const std::u16string& url,
                      const std::u16string& host);

// The update's work off the window's thread decodes covers without the cache, and the
// window's thread then makes them the cache's answers.

// The cache's answer for id, when it has one.
std::optional<ImageHandle> CachedCover(const std::u16string& id);
// The book's cover file decoded, downloaded first when url is not empty and the file is
// missing. Touches no cache: any thread may call it.
ImageHandle DecodeCoverFile(const std::u16string& id, const std::u16string& url,
                            const std::u16string& host);
// The same for a cover whose stored size is known (from the start-up index): its file is not
// opened before the cover is first drawn. A size of 0 x 0 (no cover known) decodes the file.
ImageHandle CoverFileOfSize(const std::u16string& id, int width, int height);
// Makes cover the answer for id unless the cache has one already; returns the answer and
// releases cover when it is not kept.
ImageHandle AdoptCover(const std::u16string& id, ImageHandle cover);
// Covers decoded off the window's thread, by ID.
using DecodedCovers = std::unordered_map<std::u16string, ImageHandle>;
// When the cache has no answer yet, as at start-up, makes covers its answers at once and
// returns true: every cover stays the answer for its ID. Otherwise returns false and leaves
// covers as they were.
bool AdoptAllIntoEmptyCache(DecodedCovers& covers);
// The same for a downloaded missing cover, which also takes the place of an empty answer.
ImageHandle AdoptDownloadedCover(const std::u16string& id, ImageHandle cover);

// The book's cover file is gone: the cache answers "no cover" for it from now on (the image
// it gave is released), so that the next step downloads the file again.
void ForgetGoneCover(const std::u16string& id);

// True when the book's cover file exists.
bool CoverFileExists(const std::u16string& id);

// ThumbFolder() + id + ".jpg"; empty for an unsafe id.
std::u16string CoverFilePath(const std::u16string& id);

// Releases every cached image (at shutdown) and empties the cache.
void ReleaseCoverCache();
