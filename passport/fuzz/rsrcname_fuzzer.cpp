// Resource names, through both parses of the passport framework, with a configuration that
// serves two interfaces and holds aliases.
#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "passport/PassportCfg.h"
#include "passport/ResourceName.h"
#include "testing/FuzzFiles.h"

namespace {

const passport::PassportCfg& Cfg() {
    static const passport::PassportCfg cfg(fuzz_support::PutFile(
        "passport.ini",
        "[GPIB0]\r\nMyAddress=0\r\n[GPIB1]\r\nMyAddress=0\r\n"
        "[Scope]\r\nGpibBrdIndex=0\r\npad=5\r\n[Meter]\r\nGpibBrdIndex=1\r\npad=7\r\nsad=3\r\n"
        "[Wide]\r\nGpibBrdIndex=1\r\npad=-32768\r\nsad=32767\r\n"));
    return cfg;
}

#define Check(ok)                                        \
    if (!(ok)) {                                         \
        std::fprintf(stderr, "check failed: %s\n", #ok); \
        std::abort();                                    \
    }

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    Cfg();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    char name[passport::kNameBuffer] = {};
    std::memcpy(name, data, std::min(size, passport::kNameBuffer - 1));
    ViInt32 fields[passport::kMaxFields] = {};
    int count = -1;
    ViUInt16 type = 0;
    ViUInt16 number = 0;
    ViUInt16 alias = 0;
    const std::string given = name;
    if (passport::ParseInstrName(Cfg(), "MyAddress", name, &type, &number, passport::kMaxFields,
                                 fields, &count, &alias) >= 0) {
        Check(count >= 1 && count <= passport::kMaxFields && type == VI_INTF_GPIB);
        Check(std::find(fields, fields + count, passport::kClassInstr) != fields + count);
        // An address field is a GPIB address; a class word parses (the open refuses it).
        Check(count < 2 || (fields[0] >= 0 && fields[0] <= 30) ||
              fields[0] == passport::kClassInstr);
    }
    // The buffer always holds a terminated name, rewritten or as given.
    Check(std::memchr(name, '\0', sizeof name) != nullptr);
    Check(alias == 1 || given == name);

    count = -1;
    if (passport::ParseIntfcName(Cfg(), given.c_str(), &type, &number, passport::kMaxFields, fields,
                                 &count) >= 0) {
        Check(count >= 0 && count <= passport::kMaxFields && type == VI_INTF_GPIB);
    }
    return 0;
}
