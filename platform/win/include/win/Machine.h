// The machine folder: everything that on Windows lives in the machine.
#pragma once

#include <filesystem>

namespace win {

// $TVIO_ROOT, or ~/.local/share/tvio when unset. Read afresh on every call.
std::filesystem::path MachineRoot();

// $TVIO_ROOT/registry, $TVIO_ROOT/windows, $TVIO_ROOT/windows/system32, $TVIO_ROOT/run.
std::filesystem::path RegistryFolder();
std::filesystem::path WindowsFolder();
std::filesystem::path SystemFolder();
std::filesystem::path RunFolder();

}  // namespace win
