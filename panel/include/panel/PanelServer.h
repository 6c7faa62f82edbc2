// The panel program as the server of the TolvanerConfigLib classes: what "/REGSERVER"
// writes and "/UNREGSERVER" removes. The classes are registered under the program
// (LocalServer32) and as in-process classes of the store library (InprocServer32), so a
// client in another program gets a configurator of its own in its own process.
#pragma once

#include <vector>

#include "com/Activation.h"
#include "com/HResult.h"

namespace panel {

// CTolvanerConfigurator, CConfigTree, CConfigTreeIterator and CToken, as served by the
// program (localServer) or by the store library.
std::vector<com::ClassRegistration> PanelClasses(bool localServer);

// Both registrations, with the running program and the loaded store library as servers.
com::HRESULT RegisterPanelServer();
com::HRESULT UnregisterPanelServer();

// What the COM runtime does for the server switches of the command line: "/REGSERVER"
// registers, "/UNREGSERVER" unregisters, "/EMBEDDING" serves (no cross-process COM here:
// nothing to serve). Answers whether one of them was given, so the program ends; exitCode
// is 0, or 1 when the registration failed.
bool RunServerSwitches(int* exitCode);

}  // namespace panel
