// The versions of the installed drivers, as typing a driver's prefix derives them.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace store {

// While one of these is alive on a thread, a run of lookups there lists the installed
// drivers once, after the first few, and a prefix not in the list needs no registry walk.
// It must live inside a win::RegistryReadScope, so that the list stays the registry's.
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
    // False when the prefix is surely not installed.
    bool MayBeInstalled(std::string_view prefix);
    std::size_t Slot(std::uint64_t at) const;

    InstalledDrivers* outer_;
    std::size_t lookups_ = 0;
    enum class Listing { NotYet, Listed, Failed } listing_ = Listing::NotYet;
    // The installed drivers' names by the halves of their case-blind hashes, open addressed
    // (0 a free slot): a prefix whose hash is missing is not installed, one whose hash is
    // there is looked up.
    std::vector<std::uint32_t> tags_;
};

}  // namespace store
