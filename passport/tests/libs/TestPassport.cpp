// A passport on the framework over the scripted backend, its devices listed in its INI
// file: for the host's end-to-end tests and for trying tvvisa on a machine folder.
#include "FakeBackend.h"
#include "passport/Passport.h"

namespace {

const passport::PassportTraits& Traits() {
    static const passport::PassportTraits traits{.name = "TvTestPassport"};
    return traits;
}

}  // namespace

TVIO_EXPORT win::BOOL DllMain(void* instance, win::DWORD reason, void*) {
    return passport::Passport::DllMain(instance, reason, Traits(), [] {
        auto script = std::make_shared<passport::testing::FakeScript>(
            passport::testing::FakeScript::FromIni(passport::Passport::Current()->Cfg()));
        return std::make_unique<passport::testing::FakeBackend>(script);
    });
}
