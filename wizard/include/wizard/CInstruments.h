// The wizard's virtual instruments, from the transaction tree of the instruments view.
#pragma once

#include "wizard/CInstrument.h"
#include "wizard/ItemCollection.h"

namespace wizard {

class CInstruments : public ItemCollection<CInstrument> {
  public:
    CInstruments();
    // Lookup and iteration work also before Initialize, on what the collection holds.
    using ItemCollection::Add;
};

}  // namespace wizard
