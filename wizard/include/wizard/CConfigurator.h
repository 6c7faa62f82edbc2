// The wizard's model: a facade over the panel's configurator that owns the four item
// collections, takes the instrument change the wizard window collected and commits it
// through the configurator's transaction.
#pragma once

#include <cstdint>
#include <memory>

#include "store/CConfigTree.h"
#include "wizard/CSettings.h"

namespace store {
class CTolvanerConfigurator;
}

namespace wizard {

class CConnections;
class CDrivers;
class CInstruments;
class CResources;

using ConfiguratorPtr = std::shared_ptr<store::CTolvanerConfigurator>;

class CConfigurator {
  public:
    enum : std::int32_t {
        State_New = -1,
        State_Initialized = 0,
        State_Updated = 1,
        State_Saved = 2,
    };

    CConfigurator();
    // Drops the collections, then the configurator (one made here rolls back with it).
    ~CConfigurator();
    CConfigurator(const CConfigurator&) = delete;
    CConfigurator& operator=(const CConfigurator&) = delete;

    // Makes a configurator of its own (by its class id) when none was given, then
    // enters State 0; keeps the collections made so far.
    void Initialize();
    // In State 0: hands a non-empty bag to the instruments, then State 1.
    void Update(const CSettingsPtr& settings);
    // In State 1: lets the instruments write their operation nodes into the transaction
    // tree, commits it and answers it; then State 2.
    store::CConfigTree::Ptr Save();

    // Raises 5 when there is none.
    const ConfiguratorPtr& Configurator() const;
    // Only while State is -1 (raises 5 otherwise); an empty reference is kept too.
    void Configurator(ConfiguratorPtr configurator);
    // True while the wizard window is loaded; written by the wizard window only.
    bool UIActive() const { return uiActive_; }
    void UIActive(bool active) { uiActive_ = active; }
    std::int32_t State() const { return state_; }
    // Save reached the configurator's commit (whether or not the commit went through).
    bool CommitAttempted() const { return commitAttempted_; }
    // Gives back the transaction that reading the instruments began, when nothing was
    // committed and it was not given back already; the configurator's refusal (error 5:
    // another holder ended it) is no failure.
    void RollBack();

    // Made and initialised on first use; later reads answer the same object, also one
    // whose initialisation failed. The instruments come from BeginTransaction (the one
    // tree committed), the others from GetView snapshots.
    std::shared_ptr<CConnections> Connections();
    std::shared_ptr<CResources> Resources();
    std::shared_ptr<CDrivers> Drivers();
    std::shared_ptr<CInstruments> Instruments();

  private:
    ConfiguratorPtr configurator_;
    std::shared_ptr<CInstruments> instruments_;
    std::shared_ptr<CDrivers> drivers_;
    std::shared_ptr<CConnections> connections_;
    std::shared_ptr<CResources> resources_;
    std::int32_t state_ = State_New;
    bool uiActive_ = false;
    bool commitAttempted_ = false;
    bool rolledBack_ = false;
};

}  // namespace wizard
