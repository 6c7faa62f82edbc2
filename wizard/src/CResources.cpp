/*
 * Keeps the resources in an ItemCollection and finds the one that a bag of settings points to.
 * Match takes the bag's ResourceDesc if there is one, otherwise builds a name from the address
 * settings, and compares it with the resource names ignoring case.
 */
#include "wizard/CResources.h"

#include "ItemCollection.inl"

namespace wizard {

template class ItemCollection<CResource>;

CResources::CResources() : ItemCollection("CResources", "Visa", false, true) {}

CResources::ItemPtr CResources::Match(const CSettingsPtr& settings) const {
    if (!settings)
        return nullptr;
    try {
        std::string wanted;
        if (const CSettingPtr resourceDesc = settings->Item("ResourceDesc"))
            wanted = resourceDesc->Value();
        else
            wanted = CResource().BuildName(settings);
        // A resource created without a node has an empty Name, so an empty wanted name would match
        // it.
        if (wanted.empty())
            return nullptr;
        for (const ItemPtr& candidate : NewEnum()) {
            if (com::SameText(candidate->SettingValue("Name"), wanted))
                return candidate;
        }
    } catch (const com::ComError&) {
        // Settings that describe no resource match none.
    }
    return nullptr;
}

}  // namespace wizard
