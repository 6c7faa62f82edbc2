/*
 * Keeps the hardware assets and finds the one a bag of settings refers to, by asset name first and
 * then by the resource it uses.
 */
#include "wizard/CConnections.h"

#include "ItemCollection.inl"
#include "wizard/CConfigurator.h"
#include "wizard/CResources.h"
#include "wizard/modWizard.h"

namespace wizard {

template class ItemCollection<CConnection>;

CConnections::CConnections() : ItemCollection("CConnections", "Hardware", false, true) {}

CConnections::ItemPtr CConnections::Match(const CSettingsPtr& settings) const {
    if (!settings)
        throw NoObject(ClassName());
    // A "Hardware" name that is not filed does not end the search; the resource is tried next.
    if (const CSettingPtr hardware = settings->Item("Hardware")) {
        if (ItemPtr found = Item(hardware->Value()))
            return found;
    }
    std::string wanted;
    // A "ResourceDesc" in the bag takes precedence, even when empty; the known resources are
    // matched only without it.
    if (const CSettingPtr resourceDesc = settings->Item("ResourceDesc")) {
        wanted = resourceDesc->Value();
    } else if (const auto resource = WizardModel()->Resources()->Match(settings)) {
        wanted = resource->SettingValue("Name");
    }
    if (wanted.empty())
        return nullptr;
    for (const ItemPtr& candidate : NewEnum()) {
        if (com::SameText(candidate->SettingValue("ResourceDesc"), wanted))
            return candidate;
    }
    return nullptr;
}

}  // namespace wizard
