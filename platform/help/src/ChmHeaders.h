// A check of the parts of a CHM file that chmlib trusts: the directory's place and page
// size, the directory pages, and the LZX control data and reset table it divides by.
#pragma once

#include <filesystem>

namespace help {

// False when the file's headers, directory or compression tables are damaged in a way that
// chmlib would not survive.
bool ChmStructureSound(const std::filesystem::path& file);

}  // namespace help
