// The describer of one passport: its entry in NI-VISA's passport list, found by the
// entry's name, and the section names of the passport's INI file, which name the boards
// it serves.
#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "store/Passport.h"
#include "wizard/IPassport.h"

namespace wizard {

class CPassportDescriber : public IPassport {
  public:
    // False when Initialize found no entry of the passport's library.
    bool IsResourceClaimed(const std::string& resourceName) override;
    std::string Manufacturer() const override;
    void Initialize() override;

    const std::shared_ptr<store::Passport>& Entry() const { return entry_; }
    // The passport's INI file below the VXIplug&play root's system folder; "" for a
    // passport that has none the wizard reads.
    std::string IniFile() const;

  protected:
    // library: the entry's name ("TnViLmx.dll"); iniFile: the path below the system
    // folder ("\TnViLmx\TnViLmx.ini"), or "" to claim nothing.
    CPassportDescriber(std::string className, std::string library, std::int32_t manufacturerId,
                       std::string iniFile);

  private:
    std::string className_;
    std::string library_;
    std::int32_t manufacturerId_;
    std::string iniFile_;
    std::shared_ptr<store::Passport> entry_;
};

}  // namespace wizard
