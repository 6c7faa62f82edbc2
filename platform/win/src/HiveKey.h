// One key of an in-memory registry tree: its values in creation order and its subkeys in
// case-insensitive alphabetical order. Names match without regard to case and keep the case
// they were created with.
#pragma once

#include <cstddef>
#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "win/Registry.h"
#include "win/Text.h"

namespace win {

class HiveKey {
  public:
    using Subkeys = std::map<std::string, std::unique_ptr<HiveKey>, TextLess>;

    explicit HiveKey(std::string name = {}) : name_(std::move(name)) {}
    HiveKey(const HiveKey&) = delete;
    HiveKey& operator=(const HiveKey&) = delete;
    ~HiveKey();

    const std::string& Name() const { return name_; }

    const Subkeys& Children() const { return subkeys_; }
    HiveKey* Child(std::string_view name);
    const HiveKey* Child(std::string_view name) const;
    // The child of that name, made when missing; *created tells which.
    HiveKey& MakeChild(std::string_view name, bool* created = nullptr);
    bool RemoveChild(std::string_view name);

    // The key at a path of names below this one, or null.
    HiveKey* Find(const std::vector<std::string>& path);
    const HiveKey* Find(const std::vector<std::string>& path) const;

    const std::vector<RegValue>& Values() const { return values_; }
    const RegValue* Value(std::string_view name) const;
    // Replaces the data of an existing value in place (keeping its name's case and its
    // position), or appends a new one.
    void SetValue(std::string_view name, DWORD type, std::vector<BYTE> data);
    bool RemoveValue(std::string_view name);

    // Drops every value and subkey.
    void Clear();

  private:
    std::string name_;
    Subkeys subkeys_;
    std::vector<RegValue> values_;
    // Position of each value in values_: keeps lookups cheap for keys with many values.
    struct SameName {
        using is_transparent = void;
        bool operator()(std::string_view a, std::string_view b) const { return SameText(a, b); }
    };
    std::unordered_map<std::string, std::size_t, TextHash, SameName> valueIndex_;
    // The subkeys by name once there are many: open addressing, each slot the high half of
    // a name's hash and its key, or empty. At most half the slots are in use.
    static constexpr std::size_t kIndexFrom = 16;
    struct ChildSlot {
        std::uint32_t tag = 0;
        HiveKey* key = nullptr;
    };
    static std::uint64_t ChildHash(std::string_view name);
    void IndexChildren();
    void IndexChild(HiveKey* child);
    std::vector<ChildSlot> childIndex_;
};

}  // namespace win
