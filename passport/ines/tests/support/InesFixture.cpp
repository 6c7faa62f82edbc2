/*
 * Builds the world each test runs in and takes it down again. The constructor writes the INI
 * files, configures the simulated board and hooks the delays; a test then calls Attach, after
 * which Rm and Open reach the passport through the host. Teardown resets the host before the
 * passport is detached, both in the destructor and in Restart.
 */
#include "InesFixture.h"

#include <thread>

#include "InesPassport.h"
#include "visa/HostTesting.h"

namespace passport::ines::testing {

InesFixture::InesFixture() {
    machine.WriteFile("windows/win.ini", "[VXIPNP]\nVXIPNPPATH=C:\\VXIPNP\\\n");
    machine.WriteFile("drives/c/VXIPNP/winNT/TnViInes/TnViInes.ini", kIni);
    gpibsim::Configure(kBoard);
    visa::testing::SetDelayHook([this](ViUInt32 ms) { delays.push_back(ms); });
}

InesFixture::~InesFixture() {
    visa::testing::ResetHost();
    Detach();
    visa::testing::ClearFailures();
    visa::testing::SetDelayHook({});
}

bool InesFixture::Attach(DriverLibraries libraries) {
    return Passport::DllMain(this, win::DLL_PROCESS_ATTACH, InesTraits(), [libraries] {
               return std::make_unique<InesBackend>(libraries);
           }) == win::TRUE;
}

void InesFixture::Detach() {
    // Does nothing when no passport is attached, so the destructor can follow a test that never
    // attached or has already detached.
    if (Passport::Current())
        Passport::DllMain(this, win::DLL_PROCESS_DETACH, {}, {});
}

void InesFixture::Restart() {
    visa::testing::ResetHost();
    // The host has just forgotten its sessions, so the old handle is dropped and Rm opens a new
    // one.
    rm_ = VI_NULL;
    Detach();
    ClearCalls();
}

InesBackend& InesFixture::Backend() {
    // The cast holds because Attach creates an InesBackend; it needs an attached passport.
    return static_cast<InesBackend&>(Passport::Current()->Board());
}

ViSession InesFixture::Rm() {
    if (rm_ == VI_NULL) {
        EXPECT_EQ(viOpenDefaultRM(&rm_), VI_SUCCESS);
    }
    return rm_;
}

ViSession InesFixture::Open(const std::string& name, ViStatus* status) {
    ViSession vi = VI_NULL;
    const ViStatus result = viOpen(Rm(), name.c_str(), VI_NO_LOCK, 0, &vi);
    if (status)
        *status = result;
    // Only negative results are errors. VI_SUCCESS_DEV_NPRESENT is positive, so its session is
    // returned and has to be closed.
    return result < 0 ? VI_NULL : vi;
}

bool InesFixture::LockIsFree() {
    // From another thread: the lock is not taken twice by one thread either.
    bool free = false;
    std::thread([&] {
        const PpSemaphore lock = Passport::Current()->Lock().Handle();
        // A zero time-out makes this a test and not a wait.
        free = PpWaitSemaphore(lock, 0, 0) == VI_SUCCESS;
        if (free)
            PpReleaseSemaphore(lock, 0);
    }).join();
    return free;
}

std::vector<std::string> InesFixture::Calls() {
    std::vector<std::string> calls;
    for (const gpibsim::Call& call : gpibsim::CallLog())
        calls.push_back(call.Text());
    return calls;
}

void InesFixture::ClearCalls() {
    gpibsim::ClearCallLog();
    delays.clear();
}

gpibsim::InstrumentState InesFixture::Meter() {
    return *gpibsim::GetInstrument(gpibsim::InesBoard(), {5});
}

}  // namespace passport::ines::testing
