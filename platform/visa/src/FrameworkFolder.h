// The folder the passports build their own files on.
#pragma once

#include <string>

namespace visa {

// The VXIplug&play root (win.ini [VXIPNP] VXIPNPPATH, else the VXIPNPPATH value of HKLM
// "SOFTWARE\VXIPNP_Alliance\VXIPNP\CurrentVersion") joined with the OS folder ("win95",
// "winNT" or none), without a trailing "\". Empty when no root is set.
std::string FrameworkFolder();

}  // namespace visa
