#pragma once

#include <cstdint>
#include <string>

#include "fetch/proxy_trouble.h"

// Where the background update stands, as the status text beside the search field tells it.
struct UpdateProgress {
    std::int64_t fetched = 0;  // books whose data are in memory
    std::int64_t total = 0;    // books found in the content folder
    bool running = false;
    // Milliseconds until the next step; below 0 when no step is pending (a command pauses
    // the update, and the step after it comes a full minute later).
    std::int64_t nextStepMs = -1;
    // Of the books without data in memory, those whose data file is there: the update loads
    // them without a fetch, so they take no minute of their own.
    std::int64_t stored = 0;
    // The latest fetch of a page failed (no network, the store down): the next step tries again.
    bool storeUnreached = false;
};

// "取得済み 1,234 / 2,000 ・ 次の取得まで 0:42 ・ 残り 約12時間46分" while the update runs,
// "すべて取得済み (2,000)" once every book has its data, "停止中 (1,234 / 2,000)" after a
// stop, and nothing for an empty library. The time left assumes one fetch a minute. Trouble
// with the user's proxy on the latest fetch leads the text while it lasts:
// "プロキシ（host:port）が認証を求めています。 ・ 取得済み ...". Otherwise a latest fetch that
// failed does: "ストアから取得できません。 ・ 取得済み ...".
std::u16string UpdateStatusText(const UpdateProgress& progress,
                                const ProxyTrouble& proxyTrouble = {});
