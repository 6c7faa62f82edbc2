// cfgtool visa-roundtrip IN OUT: reads IN as the VISA store reads its file and saves it to OUT.
// cfgtool visa-resources IN: lists the resources of IN, one a line: name, tab, interface word.
#include <cstdio>

#include "Commands.h"
#include "com/ComError.h"
#include "store/VisaConfig.h"

namespace cfgtool {

namespace {

int Failed(const com::ComError& e) {
    std::fprintf(stderr, "0x%08X %s\n", static_cast<unsigned>(e.Number()), e.Description().c_str());
    return 1;
}

}  // namespace

int VisaRoundtripCommand(const Args& args) {
    if (args.size() != 2) {
        std::fputs("usage: cfgtool visa-roundtrip IN OUT\n", stderr);
        return 2;
    }
    try {
        store::VisaConfig visa(args[0]);
        visa.SaveIniFile(args[1]);
    } catch (const com::ComError& e) {
        return Failed(e);
    }
    return 0;
}

int VisaResourcesCommand(const Args& args) {
    if (args.size() != 1) {
        std::fputs("usage: cfgtool visa-resources IN\n", stderr);
        return 2;
    }
    try {
        const store::VisaConfig visa(args[0]);
        for (const store::StringItem& resource : visa.Resources())
            std::printf("%s\t%s\n", resource.StrItem.c_str(), resource.AssociatedStr.c_str());
    } catch (const com::ComError& e) {
        return Failed(e);
    }
    return 0;
}

}  // namespace cfgtool
