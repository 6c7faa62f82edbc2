/*
 * Keeps the drivers and finds one for a bag of settings, by driver name first and then by
 * instrument model.
 */
#include "wizard/CDrivers.h"

#include "ItemCollection.inl"

namespace wizard {

template class ItemCollection<CDriver>;

CDrivers::CDrivers() : ItemCollection("CDrivers", "Driver", false, true) {}

CDrivers::ItemPtr CDrivers::Match(const CSettingsPtr& settings) const {
    if (!settings)
        throw NoObject(ClassName());
    // This lookup stands outside the try below, so its errors reach the caller.
    if (const CSettingPtr driver = settings->Item("Driver")) {
        if (ItemPtr found = Item(driver->Value()))
            return found;
    }
    const CSettingPtr model = settings->Item("InstrumentModel");
    if (!model)
        return nullptr;
    const std::string wanted = com::LowerAscii(model->Value());
    try {
        for (const ItemPtr& candidate : NewEnum()) {
            const CSettingPtr models = candidate->Setting("InstrumentModel");
            // Both sides are in lower case and a part is enough: "ab12" is found in the list
            // "AB12,AB34". The first driver that fits wins.
            if (models && !models->Value().empty() &&
                com::LowerAscii(models->Value()).find(wanted) != std::string::npos) {
                return candidate;
            }
        }
    } catch (const com::ComError&) {
        // The model search answers what it finds; a collection that could not be filled
        // has nothing to offer.
    }
    return nullptr;
}

}  // namespace wizard
