// One hardware asset as the wizard sees it, linked to the VISA resource it uses; its
// setting lookups fall through to that resource.
#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "store/CConfigTree.h"
#include "wizard/CResource.h"
#include "wizard/CSettings.h"

namespace wizard {

class CConnection {
  public:
    // A hardware node (its first "Visa->" child becomes the resource), a tree root (a new
    // asset, named NewHardware_ and the first free number) or none.
    void Initialize(const store::CConfigTree::Ptr& configurator);
    // Applies the bag to the asset and to its resource (matching or making one when
    // none is linked); a new resource name gives the asset the name of the asset that
    // uses that resource, or a new one. None marks the asset deleted.
    void Update(const CSettingsPtr& settings);
    // While initialised: saves the resource, writes the asset's operation node and
    // leaves the item uninitialised, so its entries are written once. Answers the node.
    store::CConfigTree::Ptr Save();

    // The asset's own settings, without the resource's.
    const CSettingsPtr& Settings() const { return settings_; }
    const std::shared_ptr<CResource>& Resource() const { return resource_; }
    // The resource's host type, -1 with none; raises 5 while not initialised.
    std::int32_t HostType() const;
    std::string Name() const;
    // The asset's own setting, else the resource's, else null.
    CSettingPtr Setting(const std::string& name) const;
    std::string SettingValue(const std::string& name) const;

  private:
    void LoadConfiguration();
    void UpdateConfiguration(const CSettingsPtr& settings);
    void UpdateResource(const CSettingsPtr& rest);
    void FollowResourceName();
    std::string NewHardwareName() const;
    CSettingPtr FindSetting(const std::string& name) const;
    CSettings& Bag() const;

    CSettingsPtr settings_;
    std::shared_ptr<CResource> resource_;
    store::CConfigTree::Ptr node_;
    bool deleted_ = false;
    bool initialized_ = false;
};

}  // namespace wizard
