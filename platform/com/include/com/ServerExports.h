// The four exports of an in-process server library, over its table of served classes.
#pragma once

#include "com/Activation.h"
#include "win/Dll.h"

// served: a function answering the library's const std::vector<com::ServedClass>&;
// canUnload: an expression true when no object of the library is alive.
#define TVIO_COM_SERVER_EXPORTS(served, canUnload)                                            \
    TVIO_EXPORT com::HRESULT DllCanUnloadNow() {                                              \
        return (canUnload) ? com::S_OK : com::S_FALSE;                                        \
    }                                                                                         \
    TVIO_EXPORT com::HRESULT DllGetClassObject(const com::CLSID& clsid,                       \
                                               com::ClassFactoryPtr* factory) {               \
        return com::GetServedClassObject(served(), clsid, factory);                           \
    }                                                                                         \
    TVIO_EXPORT com::HRESULT DllRegisterServer() {                                            \
        return com::RegisterServedClasses(served(),                                           \
                                          reinterpret_cast<const void*>(&DllRegisterServer)); \
    }                                                                                         \
    TVIO_EXPORT com::HRESULT DllUnregisterServer() {                                          \
        return com::UnregisterServedClasses(served());                                        \
    }
