// The LMX passport attached in the test's own process over the simulated boards, with its
// INI file in a fresh machine folder, the host's delays recorded and the driver's call log
// at hand.
#pragma once

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "gpibsim/Testing.h"
#include "testing/TestMachine.h"
#include "visa/Visa.h"

namespace lmx::testing {

// GPIB0 and GPIB1 are LMX boards 0 and 1; GPIB2 names board 3, which is not there. Scope is
// an alias of GPIB0::5, whose settings section sets a time-out of 5000 ms.
inline constexpr const char* kIni =
    "[GPIB0]\nMyAddress=0\nLmxBrdIndex=0\n"
    "[GPIB1]\nMyAddress=0\nLmxBrdIndex=1\n"
    "[GPIB2]\nMyAddress=0\nLmxBrdIndex=3\n"
    "[Scope]\nGpibBrdIndex=0\npad=5\n"
    "[GPIB0::5::INSTR]\ntmo=5000\n";

// A meter at GPIB0::5, a counter at GPIB0::9::2, a source at GPIB1::7, and board 2 (which no
// interface names) with an instrument at 3.
inline constexpr const char* kBoards =
    "[Board LMX0]\n[Board LMX1]\n[Board LMX2]\n"
    "[Instrument Meter]\nBoard=LMX0\nAddress=5\n*IDN?=Tolvaner Instruments,TV100,1,1.0\n"
    "MEAS?=1.0\n"
    "[Instrument Counter]\nBoard=LMX0\nAddress=9\nSecondary=2\n*IDN?=Tolvaner "
    "Instruments,TV200,2,1.0\n"
    "[Instrument Source]\nBoard=LMX1\nAddress=7\n*IDN?=Tolvaner Instruments,TV300,3,1.0\n"
    "[Instrument Stray]\nBoard=LMX2\nAddress=3\n*IDN?=Tolvaner Instruments,TV400,4,1.0\n";

class LmxFixture : public ::testing::Test {
  public:
    LmxFixture();
    ~LmxFixture() override;

    // Attaches the passport over the driver library of that name; false when it refused.
    bool Attach(const std::string& driverLibrary = "LmxDrv");

    ViSession Rm();
    // Opens through the host; the session, or VI_NULL with the status in *status.
    ViSession Open(const std::string& name, ViStatus* status = nullptr);
    // Opens a session that must open, and starts the call log afresh.
    ViSession MustOpen(const std::string& name);

    // The driver calls since the log was last cleared ("ieee488_transmit(\"UNT UNL\", 7)"),
    // and then clears it; with settings false, without the calls that apply a session's
    // settings before each operation.
    std::vector<std::string> Calls(bool settings = false);

    // True when the passport's lock is free.
    bool LockIsFree();

    testing_support::TestMachine machine;
    std::vector<ViUInt32> delays;

  private:
    ViSession rm_ = VI_NULL;
};

}  // namespace lmx::testing
