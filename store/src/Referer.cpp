/*
 * Gathers into referers_ the sections that mention a given name as a key's value, or that bear the
 * name themselves. Names are compared without regard to case, and the results of successive calls
 * add up.
 */
#include "store/Referer.h"

#include "com/Text.h"

namespace store {

void Referer::WhoReferToMe(const SectionCollection& secs, const std::string& myName,
                           const std::string& key) {
    for (const SectionPtr& section : secs) {
        for (const KeyPtr& line : section->Keys()) {
            // An empty key lets lines of every name count.
            if (!key.empty() && !com::SameText(line->NameView(), key))
                continue;
            if (com::SameText(line->ValueView(), myName))
                referers_.Add(section);
        }
    }
}

void Referer::WhoIRefer(const SectionCollection& secs, const std::string& myName) {
    for (const SectionPtr& section : secs) {
        if (com::SameText(section->Name(), myName))
            referers_.Add(section);
    }
}

}  // namespace store
