/*
 * Checks which Windows reparse tags IsLinkReparseTag counts as links, with a table of tag values
 * that needs no real link on disk.
 */
#include "platform/reparse_tag.h"

#include <gtest/gtest.h>

#include <cstdint>

namespace {

TEST(ReparseTagTest, OnlySymbolicLinksAndJunctionsAreLinks) {
    // The values Windows defines for the tags (winnt.h).
    const struct {
        const char* name;
        std::uint32_t tag;
        bool link;
    } cases[] = {
        {"symbolic link", 0xA000000C, true},
        {"junction (mount point)", 0xA0000003, true},
        {"cloud files (OneDrive)", 0x9000001A, false},
        {"cloud files, a numbered one", 0x9000301A, false},
        {"cloud files, the last numbered one", 0x9000F01A, false},
        {"OneDrive's older tag", 0x80000021, false},
        {"deduplication", 0x80000013, false},
        {"WSL symbolic link", 0xA000001D, false},
        {"WSL Unix socket", 0x80000023, false},
        {"app execution alias", 0x8000001B, false},
        {"container isolation", 0x80000018, false},
        {"no tag", 0, false},
        {"a link's tag with another bit set", 0xA000000D, false},
    };
    // Whole values must be compared: the WSL symbolic link also starts with 0xA like the two
    // accepted tags, and 0xA000000D differs from the symbolic link's tag in its lowest bit alone.
    for (const auto& c : cases) {
        EXPECT_EQ(IsLinkReparseTag(c.tag), c.link) << c.name;
    }
}

}  // namespace
