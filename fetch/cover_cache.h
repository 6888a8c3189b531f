#pragma once

#include <string>

#include "platform/image_handle.h"

// The decoded cover of a book: from the cache, else from its cover file, else (when url is
// not empty) downloaded first. The first answer for an ID stands for the whole run.
ImageHandle LoadCover(const std::u16string& id, const std::u16string& url,
                      const std::u16string& host);

// ThumbFolder() + id + ".jpg"; empty for an unsafe id.
std::u16string CoverFilePath(const std::u16string& id);

// Releases every cached image (at shutdown) and empties the cache.
void ReleaseCoverCache();
