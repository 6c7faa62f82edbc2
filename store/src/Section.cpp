#include "store/Section.h"

#include <algorithm>
#include <array>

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
        kind = GetSectionTypeCode(name_);
    context_ = GetHelpContextOfType(kind);
    isExpanded_ = kind == Kind_VInstr;
    // Classifying a driver's prefix files and removes the derived version key: a driver's
    // keys are walked as they were before.
    if (kind == Kind_Driver) {
        // A driver holds a few keys: they are held on the stack while they are classified.
        constexpr std::size_t kFew = 16;
        if (static_cast<std::size_t>(keys_.Count()) <= kFew) {
            std::array<KeyPtr, kFew> held;
            const auto end = std::copy(keys_.begin(), keys_.end(), held.begin());
            for (auto it = held.begin(); it != end; ++it)
                (*it)->ClassifyBySectionType(kind);
            return;
        }
        for (const KeyPtr& key : keys_.Snapshot())
            key->ClassifyBySectionType(kind);
        return;
    }
    for (const KeyPtr& key : keys_)
        key->ClassifyBySectionType(kind);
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
