/*
 * Fills the wizard's list boxes from the configuration model: instrument names, one entry per
 * driver and model, and makers' names added to GPIB board entries. Entries with a second part are
 * built as "name - detail", and the wizard later cuts them at " - ", so that separator must stay
 * the same here and there. The two lists filled from scratch end with their first entry selected.
 */
#include "wizforms/ListFillers.h"

#include "com/ComError.h"
#include "com/Text.h"
#include "ui/ListControl.h"
#include "wizard/CConfigurator.h"
#include "wizard/CDrivers.h"
#include "wizard/CInstruments.h"
#include "wizard/CPassports.h"
#include "wizard/modWizard.h"

namespace wizard {

namespace {

// An empty part is kept and nothing is trimmed: "A,,B" gives "A", "" and "B".
std::vector<std::string> SplitAtComma(const std::string& text) {
    std::vector<std::string> parts;
    std::size_t from = 0;
    for (;;) {
        const std::size_t at = text.find(',', from);
        parts.push_back(text.substr(from, at == std::string::npos ? std::string::npos : at - from));
        if (at == std::string::npos)
            return parts;
        from = at + 1;
    }
}

}  // namespace

// Errors from the model are not caught here, so they reach the caller.
void FillInstrumentNames(ui::ListControl& list) {
    for (const auto& instrument : WizardModel()->Instruments()->NewEnum())
        list.AddItem(instrument->SettingValue("Name"));
    if (list.ListCount() > 0)
        list.ListIndex(0);
}

void FillDriverModels(ui::ListControl& list) {
    std::vector<std::shared_ptr<CDriver>> drivers;
    try {
        drivers = WizardModel()->Drivers()->NewEnum();
    } catch (const com::ComError&) {
        // No drivers to offer.
    }
    for (const auto& driver : drivers) {
        try {
            const std::string name = driver->SettingValue("Name");
            // A driver that has the InstrumentModel setting with an empty value gets no entry at
            // all; Description is tried only when the setting itself is missing.
            if (const CSettingPtr models = driver->Setting("InstrumentModel")) {
                if (!models->Value().empty()) {
                    for (const std::string& model : SplitAtComma(models->Value()))
                        list.AddItem(name + " - " + model);
                }
            } else if (const CSettingPtr description = driver->Setting("Description")) {
                list.AddItem(name + " - " + description->Value());
            }
        } catch (const com::ComError&) {
            // A driver that cannot be read is left out.
        }
    }
    if (list.ListCount() > 0)
        list.ListIndex(0);
}

void LabelGpibBoards(ui::ListControl& list) {
    std::vector<IPassportPtr> describers;
    try {
        describers = CPassports().NewEnum();
    } catch (const com::ComError&) {
        // The passport list cannot be read: no board is labelled.
        return;
    }
    for (int i = 0; i < list.ListCount(); ++i) {
        const std::string entry = list.List(i);
        for (const auto& describer : describers) {
            try {
                // The first describer that claims the board names it; the break keeps a second
                // name from being added.
                if (describer->IsResourceClaimed(entry)) {
                    list.List(i, entry + " - " + describer->Manufacturer());
                    break;
                }
            } catch (const com::ComError&) {
                // A describer that cannot answer labels nothing.
            }
        }
    }
}

}  // namespace wizard
