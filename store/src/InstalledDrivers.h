// The versions of the installed drivers, as typing a driver's prefix derives them.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "win/Registry.h"

namespace store {

// While one of these is alive on a thread, a run of lookups there lists the installed
// drivers and their versions once, after the first few, and answers from the list. It must
// live inside a win::RegistryReadScope, so that the list stays the registry's.
class InstalledDrivers {
  public:
    InstalledDrivers();
    ~InstalledDrivers();
    InstalledDrivers(const InstalledDrivers&) = delete;
    InstalledDrivers& operator=(const InstalledDrivers&) = delete;

    // The Version value of the driver's key, as GetKeyValue reads it; false, with version
    // empty, when the driver is not installed or the value cannot be read.
    static bool Version(std::string_view prefix, std::string& version);

  private:
    // Lists the drivers once enough lookups came; false while there is no list.
    bool Listed();
    // The listed driver of that name, or null.
    const win::RegValue* Find(std::string_view prefix) const;
    std::size_t Slot(std::uint64_t at) const;

    InstalledDrivers* outer_;
    std::size_t lookups_ = 0;
    enum class Listing { NotYet, Listed, Failed } listing_ = Listing::NotYet;
    // Each installed driver's name and its Version value.
    std::vector<std::pair<std::string, win::RegValue>> drivers_;
    // The drivers by their names' case-blind hashes, open addressed: each slot 0 (free) or
    // 1 + the driver's position.
    std::vector<std::uint32_t> slots_;
};

}  // namespace store
