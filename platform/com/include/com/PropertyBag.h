// The property bag: named values written in order, with defaults, and a byte form.
#pragma once

#include <map>
#include <optional>
#include <string>
#include <vector>

#include "com/Text.h"
#include "com/Variant.h"

namespace com {

class PropertyBag {
  public:
    // A value equal to its default is not stored. Objects cannot be stored: raises 13.
    void WriteProperty(const std::string& name, const Variant& value,
                       std::optional<Variant> defaultValue = std::nullopt);
    // The stored value, or the default when there is none (Empty without a default).
    Variant ReadProperty(const std::string& name, const Variant& defaultValue = Variant()) const;
    bool Contains(const std::string& name) const;

    // The byte form of the contents, and a bag read back from it (raises 5 on bad bytes).
    ByteArray Contents() const;
    static PropertyBag FromContents(const ByteArray& bytes);

    struct Entry {
        std::string name;
        Variant value;
    };
    const std::vector<Entry>& Entries() const { return entries_; }

  private:
    // Position of each entry by name, so that writing a large tree stays linear.
    const Entry* Find(const std::string& name) const;
    void Reindex();

    std::vector<Entry> entries_;
    std::map<std::string, std::size_t, TextLess> index_;
};

}  // namespace com
