#include "InstalledDrivers.h"

#include <vector>

#include "store/RegistryHelpers.h"
#include "win/Registry.h"

namespace store {

namespace {

const char* const kInstalledDrivers =
    "SOFTWARE\\Tolvaner Instruments Inc.\\TolvanerIOLayer\\InstalledDrivers";

// Lookups made one by one before the drivers are listed: a few cost less than a listing.
constexpr std::size_t kDirectLookups = 8;

thread_local InstalledDrivers* current = nullptr;

}  // namespace

InstalledDrivers::InstalledDrivers() : outer_(current) {
    current = this;
}

InstalledDrivers::~InstalledDrivers() {
    current = outer_;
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
                names_.reserve(names.size());
                for (std::string& name : names)
                    names_.insert(std::move(name));
                listing_ = Listing::Listed;
            }
            win::RegCloseKey(key);
        }
    }
    return listing_ != Listing::Listed || names_.find(prefix) != names_.end();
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
