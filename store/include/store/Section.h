// One section of a configuration file: its header name, split into type word and own
// name, and its lines in file order. The lines before a file's first header form a
// section without a name, written without a header.
#pragma once

#include <cstdint>
#include <memory_resource>
#include <string>
#include <string_view>

#include "store/Key.h"
#include "store/KeyCollection.h"
#include "store/SectionCollection.h"

namespace store {

class Section {
  public:
    Section() : keys_(this) {}
    // A section whose list of keys is kept in that room, which must outlive it.
    explicit Section(std::pmr::memory_resource* room) : keys_(this, room) {}
    ~Section();
    Section(const Section&) = delete;
    Section& operator=(const Section&) = delete;

    KeyCollection& Keys() { return keys_; }
    const KeyCollection& Keys() const { return keys_; }

    const std::string& Name() const { return name_; }
    const std::string& SectionType() const { return sectionType_; }
    const std::string& DisplayName() const { return displayName_; }

    std::int32_t context() const { return context_; }
    void context(std::int32_t context) { context_ = context; }
    bool IsNotASection() const { return isNotASection_; }
    void IsNotASection(bool value) { isNotASection_ = value; }
    bool IsExpanded() const { return isExpanded_; }
    void IsExpanded(bool value) { isExpanded_ = value; }

    // Files a line read from a file or built by a store. A line whose name the section
    // holds already replaces that key's line in place. Returns the key made from the line,
    // or null when none could be made; never raises.
    KeyPtr AddKeys(const std::string& rawLine);
    // Files a ready key after classifying it by the section's kind, also beside a key of
    // its name. Never raises; a key that cannot be filed stays unlinked.
    void AddAKey(const KeyPtr& key);

    // Sets the name, its type word and own name; IsNotASection exactly when it is empty. A
    // section once named writes a header, also "[]" for an empty name. A name holding a CR
    // raises 5.
    void SetName(std::string_view name);
    // SetName and marks the section changed. A name holding CR, LF or NUL raises 5.
    void Rename(const std::string& newName);
    // True once SetName named the section: it writes a header.
    bool HasHeader() const { return hasHeader_; }

    // Sets context and IsExpanded by kind and classifies every key; 0 takes the kind of
    // the section's own name.
    void ApplySectionType(std::int32_t kind);

    void SetModified(bool modified) { modified_ = modified; }
    bool IsModified() const;

    // Appends the header and every written line, each followed by CR LF.
    void Render(std::string& out) const;
    // Clears the changed flags as a successful write does.
    void MarkSaved();
    // Render and MarkSaved.
    void Save(std::string& out);

    void PurgeKeys();

  private:
    KeyCollection keys_;
    std::string name_;
    std::string sectionType_;
    std::string displayName_;
    std::int32_t context_ = 0;
    bool isNotASection_ = true;
    bool isExpanded_ = false;
    bool modified_ = false;
    bool hasHeader_ = false;
};

}  // namespace store
