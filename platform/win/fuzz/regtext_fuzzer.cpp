// The .reg text: whatever parses applies to the roots' trees, is written as hive files, and
// each hive file parses again into the same tree.
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>
#include <vector>

#include "HiveKey.h"
#include "RegText.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    std::vector<win::RegTextKey> keys;
    std::string error;
    if (!win::ParseRegText(text, false, &keys, &error))
        return 0;
    for (const win::HKEY root :
         {win::HKEY_LOCAL_MACHINE, win::HKEY_CLASSES_ROOT, win::HKEY_CURRENT_USER}) {
        std::vector<win::RegTextKey> entries = keys;
        win::HiveKey tree;
        win::ApplyRegText(entries, root, tree);
        const std::string hive = win::FormatRegText(root, tree);

        std::vector<win::RegTextKey> reread;
        if (!win::ParseRegText(hive, true, &reread, &error))
            std::abort();
        for (const win::RegTextKey& key : reread) {
            if (key.root != root || key.remove)
                std::abort();
        }
        win::HiveKey again;
        win::ApplyRegText(reread, root, again);
        if (win::FormatRegText(root, again) != hive)
            std::abort();
    }
    return 0;
}
