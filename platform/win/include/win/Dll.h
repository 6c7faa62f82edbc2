// What a loadable library of ours exports: DllMain and functions by name or ordinal.
#pragma once

#include "win/Types.h"

#define TVIO_EXPORT extern "C" __attribute__((visibility("default")))

// An export by ordinal N is the C symbol ordinal_N; for a function that also has a name
// it is an alias of that name, which must be an extern "C" function (TVIO_EXPORT) so that its
// symbol is its name. Use at namespace scope after the function's definition.
#define TVIO_EXPORT_ORDINAL(N, function) \
    extern "C"                           \
        __attribute__((visibility("default"), alias(#function))) decltype(function) ordinal_##N

namespace win {
inline constexpr DWORD DLL_PROCESS_DETACH = 0;
inline constexpr DWORD DLL_PROCESS_ATTACH = 1;
using DllMainProc = BOOL (*)(void* instance, DWORD reason, void* reserved);
}  // namespace win
