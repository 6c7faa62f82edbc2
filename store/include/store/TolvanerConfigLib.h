// Identity of the TolvanerConfigLib type library, which holds the store's COM classes, and
// the registration of those classes. The store library is their in-process server: it
// exports DllGetClassObject, DllCanUnloadNow, DllRegisterServer and DllUnregisterServer.
#pragma once

#include <vector>

#include "com/Activation.h"
#include "com/Guid.h"

namespace store {

// {07818C1B-A5E2-11D4-8C0F-00A0C9050948}, version 1.1, locale 0x409.
inline constexpr com::GUID kTolvanerConfigLibId{
    0x07818C1B, 0xA5E2, 0x11D4, {0x8C, 0x0F, 0x00, 0xA0, 0xC9, 0x05, 0x09, 0x48}};
inline constexpr const char* kTolvanerConfigLibVersion = "1.1";
inline constexpr unsigned kTolvanerConfigLibLocale = 0x409;
inline constexpr const char* kTolvanerConfigLibHelpString = "Tolvaner Configuration 1.0 Library";
// Every interface of the library has this version.
inline constexpr const char* kTolvanerConfigInterfaceVersion = "1.0";

// CTolvanerConfigurator, CConfigTree, CConfigTreeIterator and CToken as in-process classes
// of the store library: ProgID "TolvanerConfigLib." and the class name, apartment model,
// the type library and the default interface. A program that serves them too registers
// the same list as its own (localServer).
std::vector<com::ClassRegistration> TolvanerConfigLibClasses();

}  // namespace store
