// A bag of settings keyed by name without regard to case, read from one view-tree node:
// "IVIType" and "Name" from the node's name, one setting per leaf of its attribute tree.
// The bag remembers the node, so it can tell which of its settings differ from it.
#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "com/Collection.h"
#include "store/CConfigTree.h"
#include "wizard/CSetting.h"

namespace wizard {

class CSettings;
using CSettingsPtr = std::shared_ptr<CSettings>;

class CSettings {
  public:
    // A new bag initialised from the node, or empty with none.
    static CSettingsPtr New(const store::CConfigTree::Ptr& configuration = nullptr);

    // Until Initialize the bag has no collection: Add, Create, Remove, Count and NewEnum
    // raise 91, Item answers null and SettingValue reports the setting missing.

    // Files the setting under the key, by default its name; a key already filed raises
    // 457 and adds nothing.
    void Add(const CSettingPtr& newItem, const std::optional<std::string>& key = std::nullopt);
    CSettingPtr Create(const std::string& name, const std::string& value);
    // A missing name raises 5, a position out of range 9.
    void Remove(const std::string& name);
    void Remove(std::int32_t position);
    // Null when missing; never raises.
    CSettingPtr Item(const std::string& name) const;
    CSettingPtr Item(std::int32_t position) const;
    std::int32_t Count() const;
    // The settings in insertion order, as a list of their own: removing from the bag
    // while walking it is safe.
    std::vector<CSettingPtr> NewEnum() const;

    // Reads the node (none: an empty bag). A second call raises 5; a node that cannot be
    // read raises 16389 "Initalization failed." and leaves what was read, uninitialised.
    void Initialize(const store::CConfigTree::Ptr& configuration);
    bool IsInitialized() const { return initialized_; }
    // The value; a missing setting raises 3 "There is no setting, <name>.".
    std::string SettingValue(const std::string& name) const;
    // The settings (these very objects) that the node, read again now, lacks or holds
    // with another value other than in letter case. Raises 5 before Initialize.
    CSettingsPtr ChangedSettings() const;

  private:
    com::Collection<CSettingPtr>& Items() const;

    std::optional<com::Collection<CSettingPtr>> items_;
    store::CConfigTree::Ptr node_;
    bool initialized_ = false;
};

}  // namespace wizard
