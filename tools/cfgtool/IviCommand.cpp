// cfgtool ivi-roundtrip IN OUT: reads IN as the IVI store reads its file and saves it to OUT.
#include <cstdio>

#include "Commands.h"
#include "com/ComError.h"
#include "store/IviConfig.h"

namespace cfgtool {

int IviRoundtripCommand(const Args& args) {
    if (args.size() != 2) {
        std::fputs("usage: cfgtool ivi-roundtrip IN OUT\n", stderr);
        return 2;
    }
    try {
        store::IviConfig ivi;
        ivi.IniFile(args[0]);
        ivi.SaveIniFile(args[1]);
    } catch (const com::ComError& e) {
        std::fprintf(stderr, "0x%08X %s\n", static_cast<unsigned>(e.Number()),
                     e.Description().c_str());
        return 1;
    }
    return 0;
}

}  // namespace cfgtool
