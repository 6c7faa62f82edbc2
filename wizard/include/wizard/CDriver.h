// One IVI instrument driver as the wizard sees it, with the derived setting
// "InstrumentModel": the models the driver helper reports for it, never written back.
#pragma once

#include <string>

#include "store/CConfigTree.h"
#include "wizard/CSettings.h"

namespace wizard {

class CDriver {
  public:
    // A driver node, a tree root or none; then asks the driver helper for the models.
    void Initialize(const store::CConfigTree::Ptr& configurator);
    // Merges the settings it holds or knows; none marks the driver deleted.
    void Update(const CSettingsPtr& settings);
    // Drops "InstrumentModel" and writes the operation node; answers the node.
    store::CConfigTree::Ptr Save();

    std::string Name() const;
    const CSettingsPtr& Settings() const { return settings_; }
    CSettingPtr Setting(const std::string& name) const;
    // Raises 3 for a setting the item lacks.
    std::string SettingValue(const std::string& name) const;
    // "" when absent.
    std::string ModulePath() const;
    std::string Prefix() const;

  private:
    void EnsureInstrumentModel();
    void UpdateConfiguration(const CSettingsPtr& settings);
    std::string OptionalValue(const std::string& name) const;
    CSettings& Bag() const;

    CSettingsPtr settings_;
    store::CConfigTree::Ptr node_;
    bool deleted_ = false;
    bool initialized_ = false;
};

}  // namespace wizard
