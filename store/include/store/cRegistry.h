// Registry accessor: set where to look, then ask KeyExists, read or write Value, or list
// the subkeys. Every operation opens its key and closes it before returning.
#pragma once

#include <cstdint>
#include <string>

#include "com/Variant.h"

namespace store {

class cRegistry {
  public:
    // programName is the file name of the running deliverable without extension; it
    // starts the source of raised errors ("TVCfgLib.cRegistry").
    explicit cRegistry(std::string programName = "TVCfgLib");

    void ClassKey(std::int32_t root) { classKey_ = root; }
    void SectionKey(const std::string& path) { sectionKey_ = path; }
    void ValueKey(const std::string& name) { valueKey_ = name; }
    void ValueType(std::int32_t type) { valueType_ = type; }
    // Set by a successful read to the type of the value read.
    std::int32_t ValueType() const { return valueType_; }
    // What a read answers when the key or value cannot be read (Empty unless set).
    void Default(const com::Variant& value) { default_ = value; }
    // Off unless set. On: a REG_EXPAND_SZ value reads with its references unexpanded, and
    // a text write stores exactly the type ValueType names (1 REG_SZ, 2 REG_EXPAND_SZ),
    // so that a value can be written back as it was read.
    void KeepTextType(bool keep) { keepTextType_ = keep; }

    bool KeyExists() const;
    com::Variant Value();
    void Value(const com::Variant& value);
    // names gets the subkey names indexed from 1, count their number. Answers true also
    // for a key that cannot be opened (count 0).
    bool EnumerateSections(com::StringArray& names, std::int32_t& count) const;

  private:
    std::string FailureText(const com::Variant& value) const;
    std::string Source() const { return programName_ + ".cRegistry"; }

    std::string programName_;
    std::int32_t classKey_ = 0;
    std::string sectionKey_;
    std::string valueKey_;
    std::int32_t valueType_ = 0;
    com::Variant default_;
    bool keepTextType_ = false;
};

}  // namespace store
