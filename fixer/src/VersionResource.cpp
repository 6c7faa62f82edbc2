/*
 * Reads version strings and the fixed file version from executables. The file is mapped and
 * classified by its header, then its version block is copied out, through the system version API
 * for NE and PE or by hand for LE. Queries run on that copy, after a check that its root length
 * fits. String lookups try the user's locale, then the system's, then the translation the file
 * itself names.
 */
#include "VersionResource.h"

#include <cstdio>
#include <cstring>
#include <new>

#include "Files.h"
#include "win/Locale.h"
#include "win/VersionInfo.h"

namespace fixer {

namespace {

// Signatures are compared as little-endian words: the file bytes 4D 5A read as 0x5A4D.
constexpr std::uint16_t kMz = 0x5A4D;
constexpr std::uint16_t kCoffI386 = 0x014C;

std::uint16_t U16(const std::uint8_t* p) {
    return static_cast<std::uint16_t>(p[0] | (p[1] << 8));
}
std::uint32_t U32(const std::uint8_t* p) {
    return static_cast<std::uint32_t>(U16(p)) | (static_cast<std::uint32_t>(U16(p + 2)) << 16);
}

// Subtracting instead of adding offset and length keeps huge values from wrapping. With size 100
// and offset 96, length 4 passes and 5 fails; the first test keeps the subtraction from going
// below zero.
bool Has(std::size_t size, std::uint64_t offset, std::uint64_t length) {
    return offset <= size && length <= size - offset;
}

win::DWORD ThroughVersionApi(const std::string& file, std::vector<std::uint8_t>* block) {
    const win::DWORD size = win::GetFileVersionInfoSize(file, nullptr);
    // Size 0 is the API's failure sign, and the reason has to be fetched before another call
    // replaces it.
    if (size == 0)
        return win::GetLastError();
    try {
        block->assign(size, 0);
    } catch (const std::bad_alloc&) {
        return win::ERROR_NOT_ENOUGH_MEMORY;
    }
    if (!win::GetFileVersionInfo(file, 0, size, block->data()))
        return win::GetLastError();
    return win::ERROR_SUCCESS;
}

// A VxD keeps its version resource outside the LE resource table: the LE header's fields at
// 0xB8 and 0xBC give its offset and length; a 12-byte header with the data size 8 bytes in
// precedes the data.
win::DWORD FromLeResource(const MappedFile& mapped, std::vector<std::uint8_t>* block) {
    const std::uint8_t* data = mapped.Data();
    const std::size_t size = mapped.Size();
    // Needs at least 0x40 bytes of data. GetExecutableKind has checked that before it answers Le,
    // so this must not be called for a file it has not classified.
    const std::uint32_t le = U32(data + 0x3C);
    // The sum is made in 64 bits since a header offset near 4 GiB would wrap in 32. The 8 bytes
    // cover both fields read next.
    if (!Has(size, std::uint64_t{le} + 0xB8, 8))
        return win::ERROR_BAD_FORMAT;
    const std::uint32_t offset = U32(data + le + 0xB8);
    const std::uint32_t length = U32(data + le + 0xBC);
    if (length == 0)
        return win::ERROR_RESOURCE_DATA_NOT_FOUND;
    // length counts the 12-byte header too, so anything shorter cannot hold it and the size field
    // read below would lie outside the resource.
    if (length < 12 || !Has(size, offset, length))
        return win::ERROR_BAD_FORMAT;
    const std::uint32_t dataSize = U32(data + offset + 8);
    if (dataSize == 0)
        return win::ERROR_RESOURCE_TYPE_NOT_FOUND;
    // A resource of length 100 can carry at most 88 data bytes.
    if (dataSize > length - 12)
        return win::ERROR_BAD_FORMAT;
    // Lookups trust the block's root length, so it must lie within the copied data.
    const std::uint8_t* start = data + offset + 12;
    if (dataSize < 4 || U16(start) < 4 || U16(start) > dataSize)
        return win::ERROR_BAD_FORMAT;
    try {
        // The data is copied because the mapping ends with the caller's MappedFile, while the
        // block is used afterwards.
        block->assign(start, start + dataSize);
    } catch (const std::bad_alloc&) {
        return win::ERROR_NOT_ENOUGH_MEMORY;
    }
    return win::ERROR_SUCCESS;
}

bool Lookup(const std::vector<std::uint8_t>& block, const std::string& path, std::string* text) {
    void* value = nullptr;
    unsigned int length = 0;
    if (!win::VerQueryValue(block.data(), path, &value, &length))
        return false;
    // The stored length may or may not count a terminator; the text ends at the first NUL.
    const auto* chars = static_cast<const char*>(value);
    // The search is bounded by the stored length, so a value without a NUL does not run on into
    // the next entry.
    text->assign(chars, ::strnlen(chars, length));
    return true;
}

// Lookups trust a block's root length, so it must lie within the block.
bool UsableBlock(const std::vector<std::uint8_t>& block) {
    // The size test comes first because an empty block has no length word to read.
    return block.size() >= 4 && U16(block.data()) <= block.size();
}

std::string TablePath(std::uint32_t low, std::uint32_t high, const std::string& name) {
    char table[16];
    // The masks keep each half to four digits, as a whole LCID may be passed as low. LCID
    // 0x00000409 gives "04090000"; the translation words 0x0409 and 0x04E4 give "040904E4". Eight
    // digits and a NUL fit the array.
    std::snprintf(table, sizeof table, "%04X%04X", low & 0xFFFF, high & 0xFFFF);
    return std::string("\\StringFileInfo\\") + table + "\\" + name;
}

}  // namespace

ExecutableKind GetExecutableKind(const std::uint8_t* data, std::size_t size) {
    // The size is tested before each read, so empty input with a null pointer ends as Unknown. A
    // file with the MZ mark whose header offset is missing, out of range or leads to no known
    // signature counts as Dos.
    if (size >= 2 && U16(data) == kMz) {
        if (!Has(size, 0x3C, 4))
            return ExecutableKind::Dos;
        const std::uint32_t header = U32(data + 0x3C);
        if (!Has(size, header, 2))
            return ExecutableKind::Dos;
        switch (U16(data + header)) {
            case 0x454E:
                return ExecutableKind::Ne;
            case 0x4550:
                return ExecutableKind::Pe;
            case 0x454C:
                return ExecutableKind::Le;
            case 0x584C:
                return ExecutableKind::Lx;
            default:
                return ExecutableKind::Dos;
        }
    }
    // COFF object files have no MZ stub. The word at offset 16 is the optional header's size, zero
    // for an object file; reading it takes 18 bytes.
    if (size >= 18 && U16(data) == kCoffI386 && U16(data + 16) == 0)
        return ExecutableKind::Coff;
    return ExecutableKind::Unknown;
}

win::DWORD ReadVersionBlock(const std::string& file, std::vector<std::uint8_t>* block) {
    block->clear();
    const MappedFile mapped(file);
    if (mapped.Error() != win::ERROR_SUCCESS)
        return mapped.Error();
    switch (GetExecutableKind(mapped.Data(), mapped.Size())) {
        case ExecutableKind::Ne:
        case ExecutableKind::Pe:
            return ThroughVersionApi(file, block);
        case ExecutableKind::Le:
            return FromLeResource(mapped, block);
        // Dos, Lx, Coff and Unknown files end here with an empty block.
        default:
            return win::ERROR_BAD_FORMAT;
    }
}

com::HRESULT QueryVersionString(const std::vector<std::uint8_t>& block, const std::string& name,
                                std::string* text) {
    void* value = nullptr;
    unsigned int length = 0;
    // The fixed information is required even though its value is not used: a block without it
    // fails before the strings are tried.
    if (!UsableBlock(block) || !win::VerQueryValue(block.data(), "\\", &value, &length)) {
        return com::E_FAIL;
    }
    // One translation entry is two 16-bit words, so fewer than 4 bytes cannot be read. Further
    // entries are ignored.
    if (!win::VerQueryValue(block.data(), "\\VarFileInfo\\Translation", &value, &length) ||
        length <= 3) {
        return com::E_FAIL;
    }
    const auto* translation = static_cast<const std::uint8_t*>(value);
    const win::LCID user = win::GetUserDefaultLCID();
    const win::LCID system = win::GetSystemDefaultLCID();
    // The first table that has the name wins, so a file with several languages answers in the
    // user's before its own first listed one.
    for (const std::string& path :
         {TablePath(user, user >> 16, name), TablePath(system, system >> 16, name),
          TablePath(U16(translation), U16(translation + 2), name)}) {
        if (Lookup(block, path, text))
            return com::S_OK;
    }
    return com::E_FAIL;
}

std::optional<std::uint64_t> GetFixedFileVersion(const std::string& file) {
    std::vector<std::uint8_t> block;
    if (ReadVersionBlock(file, &block) != win::ERROR_SUCCESS || !UsableBlock(block)) {
        return std::nullopt;
    }
    void* value = nullptr;
    unsigned int length = 0;
    if (!win::VerQueryValue(block.data(), "\\", &value, &length) ||
        length < sizeof(win::VS_FIXEDFILEINFO)) {
        return std::nullopt;
    }
    win::VS_FIXEDFILEINFO fixed;
    // Copied because the block is a byte array with no promise of alignment for the structure.
    std::memcpy(&fixed, value, sizeof fixed);
    return (std::uint64_t{fixed.dwFileVersionMS} << 32) | fixed.dwFileVersionLS;
}

com::HRESULT GetVersionResourceValue(const char* file, const char* name, char* value,
                                     win::DWORD* length) {
    if (!file || !name || !length)
        return com::E_INVALIDARG;
    std::vector<std::uint8_t> block;
    const win::DWORD error = ReadVersionBlock(file, &block);
    if (error != win::ERROR_SUCCESS)
        return com::HRESULT_FROM_WIN32(error);
    std::string text;
    if (com::FAILED(QueryVersionString(block, name, &text)))
        return com::E_FAIL;
    // The terminator is counted: "1.0" needs 4. With a null or smaller buffer the caller gets
    // S_FALSE and this size, and can call again with enough room. On failures *length is not
    // changed.
    const win::DWORD needed = static_cast<win::DWORD>(text.size() + 1);
    if (value && *length >= needed) {
        std::memcpy(value, text.c_str(), needed);
        *length = needed;
        return com::S_OK;
    }
    *length = needed;
    return com::S_FALSE;
}

}  // namespace fixer
