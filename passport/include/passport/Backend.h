// What a board backend gives the framework: its session classes and the enumeration of
// present resources. Everything that talks to a board lives behind it.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "visa/VisaTypes.h"

namespace passport {

class GpibInstrSesn;
class GpibIntfcSesn;

class Backend {
  public:
    virtual ~Backend() = default;

    // A fresh session of the backend's device or board class.
    virtual std::unique_ptr<GpibInstrSesn> NewInstrSesn() = 0;
    virtual std::unique_ptr<GpibIntfcSesn> NewIntfcSesn() = 0;

    // The names of the present devices ("GPIB%d::%d::INSTR"), in the order a find lists
    // them. Called with the passport's lock held.
    virtual ViStatus EnumerateDevices(std::vector<std::string>& names) = 0;
    // The same for boards; a backend that cannot list its boards answers
    // VI_ERROR_NIMPL_OPER. Called with the passport's lock held.
    virtual ViStatus EnumerateBoards(std::vector<std::string>& names);
};

}  // namespace passport
