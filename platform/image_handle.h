#pragma once

#include <cstdint>

// Opaque name of one decoded image; 0 means none.
using ImageHandle = std::uint32_t;
