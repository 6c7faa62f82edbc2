/*
 * Gives each test its own passport inside the test process. The constructor puts the INI files in
 * place and records delays, Attach and Detach call the DLL entry point, and Rm and Open go through
 * the host's API.
 */
#include "PassportFixture.h"

#include <thread>

#include "visa/HostTesting.h"

namespace passport::testing {

PassportFixture::PassportFixture() {
    machine.WriteFile("windows/win.ini", "[VXIPNP]\nVXIPNPPATH=C:\\VXIPNP\\\n");
    machine.WriteFile("drives/c/VXIPNP/winNT/TvTest/TvTest.ini", kIni);
    visa::testing::SetDelayHook([this](ViUInt32 ms) { delays.push_back(ms); });
}

PassportFixture::~PassportFixture() {
    // The host is reset while the passport is still attached. The delay hook points into this
    // fixture, so it must be removed before the fixture is gone.
    visa::testing::ResetHost();
    Detach();
    visa::testing::ClearFailures();
    visa::testing::SetDelayHook({});
}

bool PassportFixture::Attach(PassportTraits traits) {
    traits.name = "TvTest";
    // The factory keeps its own reference to the script: changes to the script reach the backend,
    // but a new pointer assigned after the attach does not.
    auto shared = script;
    return Passport::DllMain(this, win::DLL_PROCESS_ATTACH, traits, [shared] {
               return std::make_unique<FakeBackend>(shared);
           }) == win::TRUE;
}

void PassportFixture::Detach() {
    // Does nothing after a refused attach or an earlier detach, so the destructor can call it in
    // either case.
    if (Passport::Current())
        Passport::DllMain(this, win::DLL_PROCESS_DETACH, {}, {});
}

ViSession PassportFixture::Rm() {
    if (rm_ == VI_NULL) {
        EXPECT_EQ(viOpenDefaultRM(&rm_), VI_SUCCESS);
    }
    return rm_;
}

ViSession PassportFixture::Open(const std::string& name, ViStatus* status) {
    ViSession vi = VI_NULL;
    const ViStatus result = viOpen(Rm(), name.c_str(), VI_NO_LOCK, 0, &vi);
    if (status)
        *status = result;
    // Only negative statuses are errors, so an open that answers VI_SUCCESS_DEV_NPRESENT still
    // returns its session.
    return result < 0 ? VI_NULL : vi;
}

bool PassportFixture::LockIsFree() {
    // From another thread: the lock is not taken twice by one thread either.
    bool free = false;
    std::thread([&] {
        const PpSemaphore lock = Passport::Current()->Lock().Handle();
        // A timeout of 0 tries the lock without waiting, so a held lock gives false instead of
        // blocking the test.
        free = PpWaitSemaphore(lock, 0, 0) == VI_SUCCESS;
        if (free)
            PpReleaseSemaphore(lock, 0);
    }).join();
    return free;
}

}  // namespace passport::testing
