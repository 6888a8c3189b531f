#include "platform/reparse_tag.h"

namespace {

// winnt.h's IO_REPARSE_TAG_SYMLINK and IO_REPARSE_TAG_MOUNT_POINT (a junction).
constexpr std::uint32_t kSymbolicLinkTag = 0xA000000C;
constexpr std::uint32_t kJunctionTag = 0xA0000003;

}  // namespace

bool IsLinkReparseTag(std::uint32_t tag) { return tag == kSymbolicLinkTag || tag == kJunctionTag; }
