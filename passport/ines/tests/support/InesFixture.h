// The INES passport attached in the test's own process over the simulated INES board, with
// its INI file in a fresh machine folder and the host's delays recorded.
#pragma once

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "InesBackend.h"
#include "gpibsim/Testing.h"
#include "passport/Passport.h"
#include "testing/TestMachine.h"
#include "visa/Visa.h"

namespace passport::ines::testing {

// GPIB0 is the INES board at its usual address 21; GPIB1 names the same board with other
// settings, and GPIB2 gives it another I/O base. Scope is an alias of the device with a secondary
// address, which has a settings section of its own; Stray names an interface that is not
// configured.
inline constexpr const char* kIni =
    "[GPIB0]\nMyAddress=21\n"
    "[GPIB1]\nMyAddress=21\ntmo=100000\neos=13\nreos=yes\neot=no\nUseGpibUnAddress=no\n"
    "[GPIB2]\nMyAddress=21\nio=512\n"
    "[Scope]\nGpibBrdIndex=0\npad=9\nsad=3\n"
    "[Stray]\nGpibBrdIndex=4\npad=2\n"
    "[GPIB0::9::3::INSTR]\ntmo=5000\n";

// The board with a meter at 5 and a scope at 9, secondary 3.
inline constexpr const char* kBoard =
    "[Board INES]\nIo = 0x300\n"
    "[Instrument Meter]\nBoard = INES\nAddress = 5\n*IDN? = Tolvaner Instruments,TV100,1,1.0\n"
    "MEAS:VOLT? = 1.25\n"
    "[Instrument Scope]\nBoard = INES\nAddress = 9\nSecondary = 3\n"
    "*IDN? = Tolvaner Instruments,TV200,2,1.0\n";

class InesFixture : public ::testing::Test {
  public:
    InesFixture();
    ~InesFixture() override;

    // Attaches the INES passport over driver libraries of these names; false when the
    // attach refused.
    bool Attach(DriverLibraries libraries = {});
    void Detach();
    // Forgets the host's sessions and tables, then detaches the passport.
    void Restart();
    InesBackend& Backend();

    ViSession Rm();
    // Opens through the host; the session, or VI_NULL with the status in *status.
    ViSession Open(const std::string& name, ViStatus* status = nullptr);
    // True when the passport's lock is free (it is taken and given back to find out).
    bool LockIsFree();

    // The driver calls since the last ClearCalls, as "IE488F3W#17(7, 65535, \"*idn?\", 5)".
    std::vector<std::string> Calls();
    void ClearCalls();
    static gpibsim::InstrumentState Meter();

    testing_support::TestMachine machine;
    std::vector<ViUInt32> delays;

  private:
    ViSession rm_ = VI_NULL;
};

}  // namespace passport::ines::testing
