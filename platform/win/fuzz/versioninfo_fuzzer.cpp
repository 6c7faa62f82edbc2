// The version-resource reader over any file: sizes, blocks and values stay inside what it
// hands out.
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "testing/FuzzFiles.h"
#include "win/VersionInfo.h"

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    fuzz_support::ScratchFolder();
    return 0;
}

// Asks for the size, then the block, then values in it, since each call needs the result of the
// one before. An input that a step refuses is an ordinary outcome and returns 0.
extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string path =
        fuzz_support::PutFile("file.dll", {reinterpret_cast<const char*>(data), size});
    win::DWORD handle = 0;
    const win::DWORD blockSize = win::GetFileVersionInfoSize(path, &handle);
    if (blockSize == 0)
        return 0;
    std::vector<unsigned char> block(blockSize);
    if (!win::GetFileVersionInfo(path, handle, blockSize, block.data()))
        return 0;
    std::vector<std::string> queries = {"\\", "\\VarFileInfo\\Translation", "\\StringFileInfo"};
    void* value = nullptr;
    unsigned int length = 0;
    // The pair copied below takes four bytes, so a shorter translation value is left out.
    if (win::VerQueryValue(block.data(), "\\VarFileInfo\\Translation", &value, &length) &&
        length >= 4) {
        std::uint16_t pair[2];
        std::memcpy(pair, value, sizeof pair);
        char table[16];
        // The two words, as four hex digits each, name the string table: 0x0409 and 0x04B0 give
        // "040904B0".
        std::snprintf(table, sizeof table, "%04X%04X", pair[0], pair[1]);
        for (const char* name : {"CompanyName", "FileVersion", "ProductName"})
            queries.push_back(std::string("\\StringFileInfo\\") + table + "\\" + name);
    }
    for (const std::string& query : queries) {
        // Cleared so that nothing from the previous query can pass for this one's result.
        value = nullptr;
        length = 0;
        if (!win::VerQueryValue(block.data(), query, &value, &length))
            continue;
        const auto* at = static_cast<const unsigned char*>(value);
        // What is handed out lies inside the block.
        if (at < block.data() || at + length > block.data() + block.size())
            std::abort();
        // Being volatile, sum keeps the loop from being optimised away, so each byte handed out is
        // really read and a sanitizer can notice a bad one.
        volatile unsigned char sum = 0;
        for (unsigned int i = 0; i < length; ++i)
            sum = static_cast<unsigned char>(sum + at[i]);
    }
    return 0;
}
