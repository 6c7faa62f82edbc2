// One named text value of the wizard's settings bags.
#pragma once

#include <memory>
#include <string>

namespace wizard {

class CSetting;
using CSettingPtr = std::shared_ptr<CSetting>;

class CSetting {
  public:
    CSetting() = default;
    CSetting(std::string name, std::string value)
        : name_(std::move(name)), value_(std::move(value)) {}

    const std::string& Name() const { return name_; }
    void Name(const std::string& name) { name_ = name; }
    const std::string& Value() const { return value_; }
    void Value(const std::string& value) { value_ = value; }

    // False for no other setting; otherwise the names equal without regard to case and
    // the values equal, exactly or without regard to case.
    bool IsSame(const CSettingPtr& otherSetting, bool caseSensitive) const;

  private:
    std::string name_;
    std::string value_;
};

}  // namespace wizard
