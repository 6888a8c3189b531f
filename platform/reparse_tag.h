#pragma once

#include <cstdint>

// Windows marks some files and folders as reparse points, each with a tag that says what
// the file system does with it. Only symbolic links and junctions point elsewhere; every
// other tag (cloud files such as OneDrive's, deduplication, WSL's own entries, app execution
// aliases, ...) leaves an ordinary file or folder to the program. Kept free of the system so
// that every build can check the decision.
bool IsLinkReparseTag(std::uint32_t tag);
