#pragma once

#include <filesystem>
#include <string>

namespace bastion::fuzz::replay {

// Checks a fuzzing dictionary as libFuzzer reads it: each line blank, a
// "#" comment, or an entry `[name=]"value"` whose value is not empty, holds
// printable characters and only the escapes \\, \" and \xHH. Returns the
// first fault ("line 3: ..."), or the empty string when the file is sound.
std::string dictionaryFault(const std::filesystem::path& path);

}  // namespace bastion::fuzz::replay
