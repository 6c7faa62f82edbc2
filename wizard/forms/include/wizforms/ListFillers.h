// The wizard window's list fillers: the configured instruments, the driver-and-model
// entries, and the GPIB boards labelled with the maker of the passport serving each.
// They read the model of the wizard whose code runs (WizardModel).
#pragma once

namespace ui {
class ListControl;
}

namespace wizard {

// The instruments' names in collection order; the first is selected. Errors of the
// model reach the caller.
void FillInstrumentNames(ui::ListControl& list);
// One entry per driver and model ("name - model"), or "name - description" for a
// driver without a model list; the first is selected. Never raises.
void FillDriverModels(ui::ListControl& list);
// Appends " - " and the maker of the first passport that claims an entry; an entry
// that cannot be labelled (also all of them, when the passport list cannot be read) stays
// as it is. Never raises.
void LabelGpibBoards(ui::ListControl& list);

}  // namespace wizard
