// The INI line model: a text read and written reads back to the same text (a later line of
// a key's name takes the earlier one's place, so the first writing may drop lines); keys
// changed and written read back as they were written.
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <string_view>

#include "TextFile.h"
#include "com/ComError.h"
#include "store/Key.h"
#include "store/Section.h"
#include "store/SectionCollection.h"
#include "testing/FuzzFiles.h"

namespace {

// Sets every named key to its own value; a value that holds a NUL cannot be set.
void TouchKeys(const store::SectionCollection& sections) {
    for (const store::SectionPtr& section : sections) {
        for (const store::KeyPtr& key : section->Keys()) {
            if (key->Name().empty())
                continue;
            try {
                key->Value(key->Value());
            } catch (const com::ComError&) {
            }
        }
    }
}

std::string Render(const store::SectionCollection& sections) {
    std::string out;
    for (const store::SectionPtr& section : sections)
        section->Render(out);
    return out;
}

#define Check(ok)                                        \
    if (!(ok)) {                                         \
        std::fprintf(stderr, "check failed: %s\n", #ok); \
        std::abort();                                    \
    }

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    fuzz_support::ScratchFolder();  // an empty machine: no driver versions to derive
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    store::SectionCollection read;
    if (!store::ReadSections(text, read))
        return 0;
    const std::string once = Render(read);
    store::SectionCollection reread;
    Check(store::ReadSections(once, reread));
    Check(Render(reread) == once);

    // Typing every section changes nothing that is written.
    for (const store::SectionPtr& section : read)
        section->ApplySectionType(0);
    Check(Render(read) == once);

    // Every key changed (to its own value) is written in its fixed form, which reads back
    // as the same key and is written the same again.
    TouchKeys(read);
    const std::string changed = Render(read);
    store::SectionCollection again;
    Check(store::ReadSections(changed, again));
    Check(Render(again) == changed);
    TouchKeys(again);
    Check(Render(again) == changed);
    return 0;
}
