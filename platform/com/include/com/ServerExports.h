// The four exports of an in-process server library, over its table of served classes.
#pragma once

#include "com/Activation.h"
#include "win/Dll.h"

// served: a function of internal linkage (in an unnamed namespace) answering the library's
// const std::vector<com::ServedClass>&; its address names the library's file, since an
// exported name such as DllRegisterServer may resolve to a library loaded earlier;
// canUnload: an expression true when no object of the library is alive.
#define TVIO_COM_SERVER_EXPORTS(served, canUnload)                                           \
    TVIO_EXPORT com::HRESULT DllCanUnloadNow() {                                             \
        return (canUnload) ? com::S_OK : com::S_FALSE;                                       \
    }                                                                                        \
    TVIO_EXPORT com::HRESULT DllGetClassObject(const com::CLSID& clsid,                      \
                                               com::ClassFactoryPtr* factory) {              \
        return com::GetServedClassObject(served(), clsid, factory);                          \
    }                                                                                        \
    TVIO_EXPORT com::HRESULT DllRegisterServer() {                                           \
        return com::RegisterServedClasses(served(), reinterpret_cast<const void*>(&served)); \
    }                                                                                        \
    TVIO_EXPORT com::HRESULT DllUnregisterServer() {                                         \
        return com::UnregisterServedClasses(served());                                       \
    }
