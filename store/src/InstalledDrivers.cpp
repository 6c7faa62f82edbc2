#include "InstalledDrivers.h"

#include <algorithm>
#include <bit>

#include "store/RegistryHelpers.h"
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

}  // namespace

InstalledDrivers::InstalledDrivers() : outer_(current) {
    current = this;
}

InstalledDrivers::~InstalledDrivers() {
    current = outer_;
}

std::size_t InstalledDrivers::Slot(std::uint64_t at) const {
    return static_cast<std::size_t>(at) & (slots_.size() - 1);
}

bool InstalledDrivers::Listed() {
    if (listing_ == Listing::NotYet && ++lookups_ > kDirectLookups) {
        listing_ = Listing::Failed;
        win::HKEY key = 0;
        if (win::RegOpenKeyEx(win::HKEY_LOCAL_MACHINE, kInstalledDrivers, 0, win::KEY_READ, &key) ==
            win::ERROR_SUCCESS) {
            if (win::RegListSubkeyValues(key, "Version", &drivers_) == win::ERROR_SUCCESS) {
                // At most half the slots in use keeps probes short.
                slots_.assign(std::bit_ceil(std::max<std::size_t>(drivers_.size() * 2, 16)), 0);
                for (std::size_t i = 0; i < drivers_.size(); ++i) {
                    std::size_t slot = Slot(Hash(drivers_[i].first));
                    while (slots_[slot])
                        slot = Slot(slot + 1);
                    slots_[slot] = static_cast<std::uint32_t>(i + 1);
                }
                listing_ = Listing::Listed;
            }
            win::RegCloseKey(key);
        }
    }
    return listing_ == Listing::Listed;
}

const win::RegValue* InstalledDrivers::Find(std::string_view prefix) const {
    for (std::size_t slot = Slot(Hash(prefix)); slots_[slot]; slot = Slot(slot + 1)) {
        const auto& [name, version] = drivers_[slots_[slot] - 1];
        if (win::SameText(name, prefix))
            return &version;
    }
    return nullptr;
}

bool InstalledDrivers::Version(std::string_view prefix, std::string& version) {
    // A backslash leads into a deeper key, which the list does not hold.
    if (current && prefix.find('\\') == std::string_view::npos && current->Listed()) {
        const win::RegValue* found = current->Find(prefix);
        if (!found) {
            version.clear();
            return false;
        }
        return KeyValueText(found->type, found->data.data(), found->data.size(), version);
    }
    // One buffer serves a thread's lookups: a store types thousands of drivers in a row.
    thread_local std::string path;
    path.assign(kInstalledDrivers).append(1, '\\').append(prefix);
    return GetKeyValue(HKEY_LOCAL_MACHINE, path, "Version", version);
}

}  // namespace store
