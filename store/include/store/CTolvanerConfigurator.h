// The configurator: owns one IVI store and one VISA store read from their files when it is
// made, hands out views of them as CConfigTree trees, and takes edits only as operation
// nodes in a committed transaction. It never writes a file.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "com/Guid.h"
#include "com/Variant.h"
#include "store/CConfigTree.h"
#include "store/ConfiguratorEnums.h"

namespace store {

class CToken;
class IviConfig;
class Section;
class VisaConfig;
class ViewSnapshot;

// {07818C4A-A5E2-11D4-8C0F-00A0C9050948}, default interface _CTolvanerConfigurator
// {07818C49-A5E2-11D4-8C0F-00A0C9050948}.
inline constexpr com::CLSID CLSID_CTolvanerConfigurator{
    0x07818C4A, 0xA5E2, 0x11D4, {0x8C, 0x0F, 0x00, 0xA0, 0xC9, 0x05, 0x09, 0x48}};
inline constexpr com::IID IID__CTolvanerConfigurator{
    0x07818C49, 0xA5E2, 0x11D4, {0x8C, 0x0F, 0x00, 0xA0, 0xC9, 0x05, 0x09, 0x48}};
inline constexpr const char* kCTolvanerConfiguratorProgId =
    "TolvanerConfigLib.CTolvanerConfigurator";

class CTolvanerConfigurator : public virtual com::IUnknown {
  public:
    // Reads the VISA store (none when that fails), then the IVI store, links them, makes
    // the edit token; MaxLevels 10. Never raises.
    CTolvanerConfigurator();
    // Rolls an open transaction back; writes nothing.
    ~CTolvanerConfigurator() override;
    CTolvanerConfigurator(const CTolvanerConfigurator&) = delete;
    CTolvanerConfigurator& operator=(const CTolvanerConfigurator&) = delete;

    // Item levels a view may have below its root; any value is kept as given.
    std::int32_t MaxLevels() const { return maxLevels_; }
    void MaxLevels(std::int32_t levels) { maxLevels_ = levels; }

    // A fresh tree of the configuration in memory: 1 to 7 a view type, 0 every item and
    // VISA resource, anything else a bare root. Never raises.
    CConfigTree::Ptr GetView(std::int32_t viewType);
    // Takes the edit token and answers GetView(viewType); raises 5 while the token is out.
    CConfigTree::Ptr BeginTransaction(std::int32_t viewType);
    // Hands the token back, then applies the tree's operation nodes in pre-order. A token
    // that does not match raises 5 and applies nothing. The first error of an operation
    // ends the walk and reaches the caller; what was applied before it stays, and the
    // transaction stays stale (Commit and RollBack raise 5) until the next Begin. A null
    // tree raises 91 once the token is back.
    void CommitTransaction(const CConfigTree::Ptr& view);
    // Hands the token back and answers a fresh view of the transaction's type; raises 5
    // when the token does not match. Undoes nothing: nothing is applied before a commit.
    CConfigTree::Ptr RollBackTransaction();

    // BeginTransaction and RollBackTransaction for a holder that would drop the view at
    // once (the panel's edit lock): the token and the transaction change exactly as
    // there, and no view is built. TakeEditLock answers a bare root; both raise as the
    // calls they stand for.
    CConfigTree::Ptr TakeEditLock(std::int32_t viewType);
    void ReturnEditLock();

    // The stores, for the panel's window, which saves them. The VISA store is null when
    // its file could not be read.
    const std::shared_ptr<IviConfig>& GetIviConfig() const { return ivi_; }
    const std::shared_ptr<VisaConfig>& GetVisaConfig() const { return visa_; }

  private:
    // Adds below root a node for each item of the view type and, level by level down to
    // MaxLevels, the items related to each.
    void BuildTree(std::int32_t viewType, const CConfigTree::Ptr& root);
    // Takes out repeated items and, below the top level, items of the type words above
    // the parent on its path; answers how many are left.
    static std::size_t PruneSections(ViewSnapshot& configuration, std::vector<std::uint32_t>& items,
                                     const std::vector<std::uint32_t>& above);

    // The operation-node interpreter.
    void ApplyOperations(const CConfigTree::Ptr& view);
    void ApplyOperationNode(const CConfigTree::Ptr& op);
    void DoAddOperation(const CConfigTree& request);
    void DoRemoveOperation(const CConfigTree& target);
    void DoChangeOperation(const CConfigTree& target, const CConfigTree& request);
    void DoChangeNameOperation(const CConfigTree& target, const CConfigTree& request);
    // Sets the keys that the leaves of the request's value tree name.
    void SetAttributes(const CConfigTree& request);

    std::int32_t maxLevels_ = 10;
    std::shared_ptr<IviConfig> ivi_;
    std::shared_ptr<VisaConfig> visa_;
    std::shared_ptr<CToken> token_;
    std::int32_t transactionViewType_ = 0;
    std::string heldToken_;
};

}  // namespace store
