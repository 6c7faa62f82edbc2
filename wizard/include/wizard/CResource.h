// One VISA resource as the wizard sees it: its settings read from a view-tree node
// "Visa->" and the resource name, with the address settings "Port",
// "InstrumentAddress", "IPAddress" and "Socket" derived from the name and the name
// rebuilt from them by an update that changes the address.
#pragma once

#include <cstdint>
#include <optional>
#include <string>

#include "store/CConfigTree.h"
#include "wizard/CSettings.h"

namespace wizard {

// The bus that a resource name or a port text stands for.
enum HostTypeCode : std::int32_t {
    Host_Unknown = -1,
    Host_Serial = 0,
    Host_GPIB = 1,
    Host_Ethernet = 2,
    Host_Parallel = 3,
};

class CResource {
  public:
    // A VISA resource node, a tree root (a resource not yet configured) or none. Raises
    // 5 when initialised already, 3 for a node of another kind.
    void Initialize(const store::CConfigTree::Ptr& configurator);
    // Takes over the settings it holds or knows, removing them from the bag; none marks
    // the resource deleted.
    void Update(const CSettingsPtr& settings);
    // Writes the operation node under the item's node; answers the node.
    store::CConfigTree::Ptr Save();

    const CSettingsPtr& Settings() const { return settings_; }
    std::int32_t HostType() const;
    std::string Name() const;
    CSettingPtr Setting(const std::string& name) const;
    // Raises 3 for a setting the item lacks.
    std::string SettingValue(const std::string& name) const;
    // The resource name that the bag's address settings describe ("" for a port of no
    // serial, GPIB or TCP/IP kind); needs no Initialize.
    std::string BuildName(const CSettingsPtr& settings) const;

  private:
    void UpdateConfiguration(CSettings& settings);
    // What the address settings address, nullopt when they address nothing readable.
    static std::optional<std::string> AddressKey(const CSettings& bag, const std::string& name);
    static bool IsTcpipInstr(const std::string& name);
    std::string RebuildName(const std::string& oldName) const;
    void RemoveAddressSettings();
    void ParseName();
    // The address settings of a name, created in the bag.
    static void ParseName(CSettings& bag, const std::string& name);
    CSettings& Bag() const;

    CSettingsPtr settings_;
    store::CConfigTree::Ptr node_;
    bool deleted_ = false;
    bool initialized_ = false;
};

}  // namespace wizard
