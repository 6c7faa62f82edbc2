#include "InstalledDrivers.h"

#include <algorithm>
#include <bit>

#include "store/RegistryHelpers.h"
#include "win/Registry.h"
#include "win/Text.h"

namespace store {

namespace {

const char* const kInstalledDrivers =
    "SOFTWARE\\Tolvaner Instruments Inc.\\TolvanerIOLayer\\InstalledDrivers";

// Lookups made one by one before the drivers are listed: a few cost less than a listing.
constexpr std::size_t kDirectLookups = 8;

thread_local InstalledDrivers* current = nullptr;

std::uint64_t Hash(std::string_view name) {
    return win::TextHash{}(name);
}

// The high half of a hash, never 0, as the table keeps it.
std::uint32_t Tag(std::uint64_t hash) {
    return static_cast<std::uint32_t>(hash >> 32) | 1;
}

}  // namespace

InstalledDrivers::InstalledDrivers() : outer_(current) {
    current = this;
}

InstalledDrivers::~InstalledDrivers() {
    current = outer_;
}

std::size_t InstalledDrivers::Slot(std::uint64_t at) const {
    return static_cast<std::size_t>(at) & (tags_.size() - 1);
}

bool InstalledDrivers::MayBeInstalled(std::string_view prefix) {
    // A backslash leads into a deeper key, which the list of names does not tell.
    if (prefix.find('\\') != std::string_view::npos)
        return true;
    if (listing_ == Listing::NotYet && ++lookups_ > kDirectLookups) {
        listing_ = Listing::Failed;
        win::HKEY key = 0;
        if (win::RegOpenKeyEx(win::HKEY_LOCAL_MACHINE, kInstalledDrivers, 0, win::KEY_READ, &key) ==
            win::ERROR_SUCCESS) {
            std::vector<std::string> names;
            if (win::RegListSubkeys(key, &names) == win::ERROR_SUCCESS) {
                // At most half the slots in use keeps probes short.
                tags_.assign(std::bit_ceil(std::max<std::size_t>(names.size() * 2, 16)), 0);
                for (const std::string& name : names) {
                    const std::uint64_t hash = Hash(name);
                    std::size_t slot = Slot(hash);
                    while (tags_[slot] && tags_[slot] != Tag(hash))
                        slot = Slot(slot + 1);
                    tags_[slot] = Tag(hash);
                }
                listing_ = Listing::Listed;
            }
            win::RegCloseKey(key);
        }
    }
    if (listing_ != Listing::Listed)
        return true;
    const std::uint64_t hash = Hash(prefix);
    for (std::size_t slot = Slot(hash); tags_[slot]; slot = Slot(slot + 1)) {
        if (tags_[slot] == Tag(hash))
            return true;
    }
    return false;
}

bool InstalledDrivers::Version(std::string_view prefix, std::string& version) {
    if (current && !current->MayBeInstalled(prefix)) {
        version.clear();
        return false;
    }
    // One buffer serves a thread's lookups: a store types thousands of drivers in a row.
    thread_local std::string path;
    path.assign(kInstalledDrivers).append(1, '\\').append(prefix);
    return GetKeyValue(HKEY_LOCAL_MACHINE, path, "Version", version);
}

}  // namespace store
