/*
 * Turns the registry's list of passport libraries into plain entries. The subkey names are
 * collected first and the key is closed; then each subkey's values are read through RegistryText
 * and RegistryNumber, which take a full path.
 */
#include "PassportList.h"

#include "RegistryValues.h"
#include "win/Registry.h"

namespace visa {

const char* const PassportList::kKey =
    "SOFTWARE\\National Instruments\\NI-VISA for Windows 95/NT\\CurrentVersion\\IoLibraries";

std::vector<PassportList::Entry> PassportList::Read() {
    std::vector<Entry> entries;
    win::HKEY key = 0;
    if (win::RegOpenKeyEx(win::HKEY_LOCAL_MACHINE, kKey, 0, win::KEY_READ, &key) !=
        win::ERROR_SUCCESS) {
        return entries;
    }
    std::vector<std::string> names;
    win::RegListSubkeys(key, &names);
    win::RegCloseKey(key);
    for (const std::string& name : names) {
        const std::string sub = std::string(kKey) + "\\" + name;
        Entry entry;
        entry.name = name;
        // A missing value does not drop the entry: it stays with an empty path, or below as
        // disabled.
        entry.path = RegistryText(win::HKEY_LOCAL_MACHINE, sub, "LibraryPath").value_or("");
        entry.enabled =
            RegistryNumber(win::HKEY_LOCAL_MACHINE, sub, "LibraryEnabled").value_or(0) != 0;
        entries.push_back(std::move(entry));
    }
    return entries;
}

}  // namespace visa
