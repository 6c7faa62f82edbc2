/*
 * Gives the shared framework its two INES-specific parts: a constant traits table, built once on
 * first use and shared by reference, and a fresh backend that the caller owns.
 */
#include "InesPassport.h"

namespace passport::ines {

const PassportTraits& InesTraits() {
    static const PassportTraits traits{
        .name = "TnViInes",
        .aliasInterfaceKey = "MyAddress",
        .instrTableHasEvents = true,
        .intfcTableHasStbAndClear = true,
        .instrFindWritesCount = false,
        .intfcLookupKnowsNothing = true,
        .absentSecondary = VI_NO_SEC_ADDR,
        .instrAttributesRestricted = true,
        .closeOutsideLock = true,
    };
    return traits;
}

std::unique_ptr<Backend> MakeInesBackend() {
    return std::make_unique<InesBackend>();
}

}  // namespace passport::ines
