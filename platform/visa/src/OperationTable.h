// One operation table of a passport: VISA operation names and the entries serving them, in
// the order they were registered.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "visa/PassportInterface.h"

namespace visa {

class OperationTable {
  public:
    // owner: the passport load that created the table, 0 for one made outside a load.
    OperationTable(PpTable handle, std::string name, ViVersion version, std::uint64_t owner);

    PpTable Handle() const { return handle_; }
    const std::string& Name() const { return name_; }
    ViVersion Version() const { return version_; }
    std::uint64_t Owner() const { return owner_; }
    void Owner(std::uint64_t owner) { owner_ = owner; }

    // A second registration of a name replaces its entry and keeps its place.
    void Register(const std::string& operation, PpEntry entry);
    // The entry of an operation (names compared exactly), or null.
    PpEntry Entry(std::string_view operation) const;
    std::vector<std::string> OperationNames() const;

    // A table whose passport has gone serves nothing more.
    bool Retired() const { return retired_; }
    void Retire() { retired_ = true; }

  private:
    PpTable handle_;
    std::string name_;
    ViVersion version_;
    std::uint64_t owner_;
    std::vector<std::pair<std::string, PpEntry>> operations_;
    bool retired_ = false;
};

}  // namespace visa
