// One-value registry reads for the host: the passport list and the VXIplug&play root.
#pragma once

#include <optional>
#include <string>

#include "win/Registry.h"

namespace visa {

// REG_SZ as stored, REG_EXPAND_SZ with its environment references expanded; nothing for a
// missing key or value or another type.
std::optional<std::string> RegistryText(win::HKEY root, const std::string& key,
                                        const std::string& value);
// REG_DWORD; nothing for a missing key or value or another type.
std::optional<win::DWORD> RegistryNumber(win::HKEY root, const std::string& key,
                                         const std::string& value);

}  // namespace visa
