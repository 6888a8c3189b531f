/*
 * Gives nothing, since main's argv already holds the arguments unchanged here.
 */
#include "platform/program_arguments.h"

std::optional<std::vector<std::u16string>> WideProgramArguments() { return std::nullopt; }
