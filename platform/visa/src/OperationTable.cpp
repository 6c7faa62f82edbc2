/*
 * Keeps one table's operations in a plain vector searched from the front, which preserves the
 * order of registration. Register is the only writer; Entry and OperationNames read what it
 * stored.
 */
#include "OperationTable.h"

namespace visa {

OperationTable::OperationTable(PpTable handle, std::string name, ViVersion version,
                               std::uint64_t owner)
    : handle_(handle), name_(std::move(name)), version_(version), owner_(owner) {}

void OperationTable::Register(const std::string& operation, PpEntry entry) {
    // Replacing in place keeps names unique, so Entry can stop at its first match.
    for (auto& [name, existing] : operations_) {
        if (name == operation) {
            existing = entry;
            return;
        }
    }
    operations_.emplace_back(operation, entry);
}

// Retire leaves the entries in place, so this still answers for a retired table.
PpEntry OperationTable::Entry(std::string_view operation) const {
    for (const auto& [name, entry] : operations_) {
        if (name == operation)
            return entry;
    }
    return nullptr;
}

std::vector<std::string> OperationTable::OperationNames() const {
    std::vector<std::string> names;
    names.reserve(operations_.size());
    for (const auto& op : operations_)
        names.push_back(op.first);
    return names;
}

}  // namespace visa
