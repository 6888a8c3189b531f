#pragma once

#include <guiddef.h>

#include <filesystem>

// The path of a known folder (FOLDERID_...) of the running user, redirected where the user or
// OneDrive moved it; empty when the system has none.
std::filesystem::path KnownFolder(const GUID& id);
