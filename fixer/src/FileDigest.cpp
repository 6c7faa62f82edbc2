/*
 * Computes the MD5 of a file by streaming it through OpenSSL, and renders the 16 bytes as GUID
 * text. The text form is built on the binary form, which does the file access and error mapping.
 * Both check their arguments before touching the file, and both report the space used through the
 * caller's length.
 */
#include "FileDigest.h"

#include <openssl/evp.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <memory>
#include <new>
#include <string>
#include <vector>

#include "Files.h"
#include "com/Guid.h"

namespace fixer {

namespace {

// Large driver files are digested in blocks so they need not be held in memory.
constexpr std::size_t kReadBlock = 64 * 1024;

// The scan stops after 261 characters, so an unterminated or huge argument is not walked to its
// end. A path of 260 characters passes, one of 261 is refused.
bool UsablePath(const char* file) {
    return file && ::strnlen(file, kMaxPath + 1) <= kMaxPath;
}

struct DigestContextFree {
    void operator()(EVP_MD_CTX* context) const { EVP_MD_CTX_free(context); }
};

}  // namespace

com::HRESULT FileDigest(const char* file, std::uint8_t* output, win::DWORD* length) {
    if (!UsablePath(file) || !length)
        return com::E_INVALIDARG;
    // The caller's capacity is saved before the required size overwrites it. A caller passing 10
    // gets E_POINTER and finds 16 in *length.
    const win::DWORD given = *length;
    *length = kDigestSize;
    if (!output || given < kDigestSize)
        return com::E_POINTER;
    // From here on a failure to open the file or set up the digest leaves zeros in output, not the
    // caller's old bytes.
    std::memset(output, 0, kDigestSize);

    const InputFile input(file);
    if (input.Error() != win::ERROR_SUCCESS)
        return com::HRESULT_FROM_WIN32(input.Error());
    std::vector<unsigned char> buffer;
    try {
        buffer.resize(kReadBlock);
    } catch (const std::bad_alloc&) {
        return com::E_OUTOFMEMORY;
    }
    const std::unique_ptr<EVP_MD_CTX, DigestContextFree> context(EVP_MD_CTX_new());
    if (!context || EVP_DigestInit_ex(context.get(), EVP_md5(), nullptr) != 1) {
        return com::E_FAIL;
    }
    com::HRESULT result = com::S_OK;
    for (;;) {
        const ssize_t n = ::read(input.Descriptor(), buffer.data(), buffer.size());
        if (n < 0 && errno == EINTR)
            continue;
        if (n < 0) {
            // What was read so far is still digested; the failure is the answer.
            result = com::HRESULT_FROM_WIN32(Win32Error(errno));
            break;
        }
        if (n == 0)
            break;
        if (EVP_DigestUpdate(context.get(), buffer.data(), static_cast<std::size_t>(n)) != 1) {
            return com::E_FAIL;
        }
    }
    unsigned char digest[EVP_MAX_MD_SIZE];
    unsigned int size = 0;
    // Finalising also runs after a read error, so output can hold the digest of a partial file.
    // Callers must look at the result before using the bytes.
    if (EVP_DigestFinal_ex(context.get(), digest, &size) != 1 || size != kDigestSize) {
        return com::E_FAIL;
    }
    std::memcpy(output, digest, kDigestSize);
    return result;
}

com::HRESULT GetMessageDigest(const char* file, char* text, win::DWORD* length) {
    if (!UsablePath(file) || !length)
        return com::E_INVALIDARG;
    // Unlike the binary form, a buffer that is too small leaves *length as it was.
    if (!text || *length < kDigestTextSize)
        return com::E_POINTER;
    std::uint8_t digest[kDigestSize];
    win::DWORD digestLength = kDigestSize;
    const com::HRESULT hr = FileDigest(file, digest, &digestLength);
    if (com::FAILED(hr))
        return hr;

    // The bytes read as a GUID: the first three groups little-endian, the rest in order.
    com::GUID guid;
    // Digest bytes 01 02 03 04 give data1 0x04030201, so the text does not show the first eight
    // bytes in plain digest order.
    guid.data1 = static_cast<std::uint32_t>(digest[0]) | (std::uint32_t{digest[1]} << 8) |
                 (std::uint32_t{digest[2]} << 16) | (std::uint32_t{digest[3]} << 24);
    guid.data2 = static_cast<std::uint16_t>(digest[4] | (digest[5] << 8));
    guid.data3 = static_cast<std::uint16_t>(digest[6] | (digest[7] << 8));
    std::memcpy(guid.data4.data(), digest + 8, 8);
    const std::string formatted = com::FormatGuid(guid);
    // The copy below takes exactly 38 characters: 32 hex digits, four dashes and two braces.
    // Another length would overrun the source or cut the text.
    if (formatted.size() != kDigestTextSize)
        return com::E_UNEXPECTED;
    std::memcpy(text, formatted.data(), kDigestTextSize);
    *length = kDigestTextSize;
    return com::S_OK;
}

}  // namespace fixer
