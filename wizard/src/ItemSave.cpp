/*
 * Records an item's pending change under its tree node. A deletion leaves only a marker, while any
 * other save lets the item prepare its bag, collects the settings that differ from the stored ones
 * and hangs them, as a tree of their own, on a named entry.
 */
#include "ItemSave.h"

#include "WizardErrors.h"
#include "wizard/modWizard.h"

namespace wizard {

namespace {

store::CConfigTree& Existing(const store::CConfigTree::Ptr& node) {
    if (!node)
        throw NoObject("CConfigTree");
    return *node;
}

}  // namespace

void SaveItemConfiguration(const store::CConfigTree::Ptr& node, const std::string& typeWord,
                           CSettings& settings, bool deleted,
                           const std::function<void()>& prepare) {
    if (deleted) {
        // Always a new operation node: one already there refuses the add and the save fails.
        const auto operation = Existing(node).Add(kOperationNodeName);
        Existing(operation).Add(typeWord + "->");
        return;
    }
    if (prepare)
        prepare();
    // Has to follow prepare, which may take settings out of the bag that must not be written.
    const CSettingsPtr changed = settings.ChangedSettings();
    if (changed->Count() == 0)
        return;
    const auto attributes = store::CConfigTree::Create();
    for (const CSettingPtr& setting : changed->NewEnum())
        attributes->Add(setting->Name(), com::Variant(setting->Value()));
    // Unlike a deletion, a change joins an operation node that is already there.
    auto operation = FindOperationNode(node);
    if (!operation)
        operation = Existing(node).Add(kOperationNodeName);
    Existing(operation).Add(typeWord + "->" + settings.SettingValue("Name"),
                            com::Variant(com::ObjectPtr(attributes)));
}

}  // namespace wizard
