// The VISA configuration file: whatever reads is listed and saved, and a saved file reads
// and saves again to the same bytes.
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>

#include "com/ComError.h"
#include "store/VisaConfig.h"
#include "testing/FuzzFiles.h"

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    fuzz_support::ScratchFolder();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string input =
        fuzz_support::PutFile("visaconf.ini", {reinterpret_cast<const char*>(data), size});
    const std::string saved = (fuzz_support::ScratchFolder() / "saved.ini").string();
    const std::string resaved = (fuzz_support::ScratchFolder() / "resaved.ini").string();
    std::string first;
    try {
        store::VisaConfig visa(input);
        try {
            visa.Resources();
            visa.VisaSections();
        } catch (const com::ComError&) {
            // Two resources of one name: the list cannot be made.
        }
        visa.SaveIniFile(saved);
        first = fuzz_support::GetFile(saved);
    } catch (const com::ComError&) {
        return 0;  // not read, or a count that cannot be written
    }
    if (first.empty())
        return 0;
    try {
        store::VisaConfig again(saved);
        again.SaveIniFile(resaved);
    } catch (const com::ComError&) {
        std::abort();  // what was saved must read and save again
    }
    if (fuzz_support::GetFile(resaved) != first)
        std::abort();
    return 0;
}
