// One virtual instrument as the wizard sees it, linked to its driver and its hardware
// connection; lookups and updates spread over all four items (instrument, driver,
// connection, VISA resource).
#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "store/CConfigTree.h"
#include "wizard/CConnection.h"
#include "wizard/CDriver.h"
#include "wizard/CSettings.h"

namespace wizard {

class CInstrument {
  public:
    // An instrument node (its driver and hardware children are linked; "Driver" then
    // holds the driver's own name), the tree root (an instrument being added) or none.
    void Initialize(const store::CConfigTree::Ptr& configurator);
    // Merges the bag over the four items and hands the rest to the driver and the
    // connection (matching or making them when none is linked); an empty bag marks the
    // instrument deleted.
    void Update(const CSettingsPtr& settings);
    // Saves the driver and the connection, then writes the instrument's operation node
    // ("Driver" as the full reference again); a deleted one writes only the marker.
    store::CConfigTree::Ptr Save();

    const CSettingsPtr& Settings() const { return settings_; }
    const std::shared_ptr<CDriver>& Driver() const { return driver_; }
    const std::shared_ptr<CConnection>& Connection() const { return connection_; }
    // The connection's host type, -1 with none.
    std::int32_t HostType() const;
    // The instrument's setting, else the driver's, else the connection's or its
    // resource's; null when none has it.
    CSettingPtr Setting(const std::string& name) const;
    // Raises 3 when none has it.
    std::string SettingValue(const std::string& name) const;

  private:
    void LoadConfiguration();
    void UpdateConfiguration(const CSettingsPtr& settings);
    void UpdateDriver(const CSettingsPtr& rest);
    void UpdateConnection(const CSettingsPtr& rest);
    void PrepareSave();
    CSettings& Bag() const;

    CSettingsPtr settings_;
    std::shared_ptr<CDriver> driver_;
    std::shared_ptr<CConnection> connection_;
    store::CConfigTree::Ptr node_;
    bool deleted_ = false;
    bool initialized_ = false;
};

}  // namespace wizard
