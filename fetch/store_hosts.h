#pragma once

#include <string>

// Hosts of the store's product pages and cover images. A host text may carry ":port".
// The program uses the store's real hosts; tests and the demo point them at a local store.
extern std::u16string StoreHost;  // "www.amazon.co.jp"
extern std::u16string ImageHost;  // "m.media-amazon.com"
