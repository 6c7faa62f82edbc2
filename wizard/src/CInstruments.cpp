#include "wizard/CInstruments.h"

#include "ItemCollection.inl"

namespace wizard {

template class ItemCollection<CInstrument>;

// A new instrument starts on the transaction tree's root, so its entry lands there.
CInstruments::CInstruments() : ItemCollection("CInstruments", "VInstr", true, false) {}

}  // namespace wizard
