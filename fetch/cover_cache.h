#pragma once

#include <string>

#include "platform/image_handle.h"

// The decoded cover of a book: from the cache, else from its cover file, else (when url is
// not empty) downloaded first. The first answer for an ID stands for the whole run.
ImageHandle LoadCover(const std::u16string& id, const std::u16string& url,
                      const std::u16string& host);

// For a book shown without a cover because its cover file is missing: downloads the file
// and, when an image came, decodes it in place of the empty answer cached for the ID. A cover
// already decoded is returned as it is.
ImageHandle DownloadMissingCover(const std::u16string& id, const std::u16string& url,
                                 const std::u16string& host);

// True when the book's cover file exists.
bool CoverFileExists(const std::u16string& id);

// ThumbFolder() + id + ".jpg"; empty for an unsafe id.
std::u16string CoverFilePath(const std::u16string& id);

// Releases every cached image (at shutdown) and empties the cache.
void ReleaseCoverCache();
