/*
 * Sets up and takes down the passport, the simulated boards and the host around each test, and
 * offers helpers to open sessions and read the driver log. The constructor only prepares files and
 * boards; a test that wants the passport in its own process calls Attach() before opening
 * anything. Host, passport and delay hook are global to the process, so the destructor has to undo
 * them for the next test.
 */
#include "LmxFixture.h"

#include <thread>

#include "lmx/LmxPassport.h"
#include "passport/Passport.h"
#include "visa/HostTesting.h"

namespace lmx::testing {

LmxFixture::LmxFixture() {
    machine.WriteFile("windows/win.ini", "[VXIPNP]\nVXIPNPPATH=C:\\VXIPNP\\\n");
    machine.WriteFile("drives/c/VXIPNP/winNT/TnViLmx/TnViLmx.ini", kIni);
    gpibsim::Configure(kBoards);
    // The hook captures this object, which is why the destructor replaces it with an empty one.
    visa::testing::SetDelayHook([this](ViUInt32 ms) { delays.push_back(ms); });
}

LmxFixture::~LmxFixture() {
    visa::testing::ResetHost();
    // Tests that never attached have no passport to detach.
    if (passport::Passport::Current())
        passport::Passport::DllMain(this, win::DLL_PROCESS_DETACH, {}, {});
    visa::testing::ClearFailures();
    visa::testing::SetDelayHook({});
}

bool LmxFixture::Attach(const std::string& driverLibrary) {
    // The name is captured by value, so the factory does not depend on the caller's string.
    return passport::Passport::DllMain(this, win::DLL_PROCESS_ATTACH, Traits(), [driverLibrary] {
               return MakeBackend(driverLibrary);
           }) == win::TRUE;
}

ViSession LmxFixture::Rm() {
    // The resource manager is opened on first use and shared by later calls.
    if (rm_ == VI_NULL) {
        EXPECT_EQ(viOpenDefaultRM(&rm_), VI_SUCCESS);
    }
    return rm_;
}

ViSession LmxFixture::Open(const std::string& name, ViStatus* status) {
    ViSession vi = VI_NULL;
    const ViStatus result = viOpen(Rm(), name.c_str(), VI_NO_LOCK, 0, &vi);
    if (status)
        *status = result;
    // Only negative statuses are failures; a warning keeps its session.
    return result < 0 ? VI_NULL : vi;
}

ViSession LmxFixture::MustOpen(const std::string& name) {
    ViStatus status = VI_SUCCESS;
    const ViSession vi = Open(name, &status);
    EXPECT_EQ(status, VI_SUCCESS) << name;
    gpibsim::ClearCallLog();
    return vi;
}

std::vector<std::string> LmxFixture::Calls(bool settings) {
    std::vector<std::string> calls;
    for (const gpibsim::Call& call : gpibsim::CallLog()) {
        const bool setting =
            call.function == "ieee488_boardselect" || call.function == "ieee488_dmachannel" ||
            call.function == "ieee488_settimeout" || call.function == "ieee488_setoutputEOS" ||
            call.function == "ieee488_setinputEOS";
        if (settings || !setting)
            calls.push_back(call.Text());
    }
    // The whole log is cleared, including settings calls that were filtered out.
    gpibsim::ClearCallLog();
    return calls;
}

bool LmxFixture::LockIsFree() {
    // From another thread: one thread does not take the lock twice either.
    bool free = false;
    std::thread([&] {
        const PpSemaphore lock = passport::Passport::Current()->Lock().Handle();
        // A zero time-out makes this a test and not a wait, and a lock obtained here is given back
        // at once.
        free = PpWaitSemaphore(lock, 0, 0) == VI_SUCCESS;
        if (free)
            PpReleaseSemaphore(lock, 0);
    }).join();
    return free;
}

}  // namespace lmx::testing
