#include "store/Section.h"

#include <algorithm>
#include <vector>

#include "com/ComError.h"
#include "com/Text.h"
#include "store/moduleInstCnfg.h"

namespace store {

Section::~Section() {
    PurgeKeys();
}

KeyPtr Section::AddKeys(const std::string& rawLine) {
    KeyPtr key;
    try {
        key = std::make_shared<Key>(rawLine);
        // The later line of a name replaces the earlier one, in the earlier one's place.
        if (const std::int32_t existing = keys_.IndexOf(key->NameView())) {
            keys_.Item(existing)->rawData(rawLine);
        } else {
            keys_.Add(key);
            key->Parent(this);
        }
    } catch (const com::ComError&) {
        // Filing never raises: the line is left out and the section stays as it was.
    }
    return key;
}

void Section::AddAKey(const KeyPtr& key) {
    if (!key)
        return;
    key->ClassifyBySectionType(GetSectionTypeCode(sectionType_));
    try {
        keys_.Add(key);
    } catch (const com::ComError&) {
        // A key this section holds already stays where it is, unlinked anew.
        return;
    }
    key->Parent(this);
}

void Section::SetName(std::string_view name) {
    if (name.find('\r') != std::string_view::npos)
        throw com::ComError::Runtime(5, "Section");
    name_.assign(name);
    // As SplitSectionName: the type word before the first "->", the own name after it.
    const std::string_view whole = name_;
    const auto arrow = whole.find("->");
    sectionType_.assign(whole.substr(0, arrow));
    if (arrow == std::string_view::npos) {
        displayName_.clear();
    } else {
        displayName_.assign(whole.substr(arrow + 2));
    }
    isNotASection_ = name_.empty();
    hasHeader_ = true;
}

void Section::Rename(const std::string& newName) {
    if (BreaksLine(newName))
        throw com::ComError::Runtime(5, "Section");
    SetName(newName);
    modified_ = true;
}

void Section::ApplySectionType(std::int32_t kind) {
    if (kind == Kind_None)
        kind = GetSectionTypeCode(sectionType_);
    context_ = GetHelpContextOfType(kind);
    isExpanded_ = kind == Kind_VInstr;
    // Each key is classified alone; a driver's prefix then files and removes the derived
    // version key. Only keys of that exact name are removed, so the prefixes stay held.
    Key* prefix = nullptr;
    std::vector<Key*> prefixes;
    for (const KeyPtr& key : keys_) {
        if (key->Classify(kind)) {
            if (prefix)
                prefixes.push_back(key.get());
            else
                prefix = key.get();
        }
    }
    if (!prefix)
        return;
    prefix->AddDriverVersionKey();
    for (Key* next : prefixes)
        next->AddDriverVersionKey();
}

bool Section::IsModified() const {
    if (modified_)
        return true;
    for (const KeyPtr& key : keys_) {
        if (key->IsDirty())
            return true;
    }
    return false;
}

void Section::Render(std::string& out) const {
    if (hasHeader_) {
        out += '[';
        out += name_;
        out += "]\r\n";
    }
    for (const KeyPtr& key : keys_)
        key->AppendWritten(out);
}

void Section::MarkSaved() {
    for (const KeyPtr& key : keys_)
        key->MarkSaved();
    modified_ = false;
}

void Section::Save(std::string& out) {
    Render(out);
    MarkSaved();
}

void Section::PurgeKeys() {
    keys_.Clear();
}

}  // namespace store
