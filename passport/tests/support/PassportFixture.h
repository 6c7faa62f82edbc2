// A passport on the framework, attached in the test's own process over the scripted
// backend, with its INI file in a fresh machine folder and the host's delays recorded.
#pragma once

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "FakeBackend.h"
#include "passport/Passport.h"
#include "testing/TestMachine.h"
#include "visa/Visa.h"

namespace passport::testing {

// GPIB0 and GPIB1 are configured (LMX and INES keys both); Scope and Meter are aliases of
// devices on them; Stray names an interface that is not configured; the device GPIB0::5
// has a settings section of its own.
inline constexpr const char* kIni =
    "[GPIB0]\nMyAddress=0\nLmxBrdIndex=0\n"
    "[GPIB1]\nMyAddress=0\nLmxBrdIndex=1\n"
    "[Scope]\nGpibBrdIndex=0\npad=5\n"
    "[Meter]\nGpibBrdIndex=1\npad=7\nsad=3\n"
    "[Stray]\nGpibBrdIndex=4\npad=2\n"
    "[GPIB0::5::INSTR]\ntmo=5000\n";

class PassportFixture : public ::testing::Test {
  public:
    PassportFixture();
    ~PassportFixture() override;

    // Attaches a passport named "TvTest" with these traits; false when the attach refused.
    bool Attach(PassportTraits traits = {});
    void Detach();

    ViSession Rm();
    // Opens through the host; the session, or VI_NULL with the status in *status.
    ViSession Open(const std::string& name, ViStatus* status = nullptr);
    // True when the passport's lock is free (it is taken and given back to find out).
    bool LockIsFree();

    testing_support::TestMachine machine;
    std::shared_ptr<FakeScript> script = std::make_shared<FakeScript>();
    std::vector<ViUInt32> delays;

  private:
    ViSession rm_ = VI_NULL;
};

}  // namespace passport::testing
