/*
 * Reads, writes and lists registry data under one root and section path held in the object's
 * fields. Reading falls back to the stored default on failure, while writing and listing report
 * errors as com::ComError. The read and write paths share valueType_: a successful read records
 * the type it found, and the next write picks its encoding from that field. Handles used for
 * reading and listing are closed by a scoped holder, but the write path closes its own by hand.
 */
#include "store/cRegistry.h"

#include <algorithm>
#include <array>
#include <cstring>
#include <vector>

#include "com/ComError.h"
#include "win/Environment.h"
#include "win/Registry.h"

namespace store {

namespace {

constexpr win::REGSAM kCreateRights = 0x3F;
// Raised when the key itself can't be opened or created; kWriteFailed means the key was there but
// the value was not stored.
constexpr std::int32_t kSetFailed = 26001;
constexpr std::int32_t kWriteFailed = com::Hr(0x800469A9u);
constexpr std::int32_t kListFailed = com::Hr(0x800469AAu);

win::HKEY Root(std::int32_t classKey) {
    // The step through uint32_t keeps a negative classKey from being sign-extended in a wider
    // handle: -2147483647 becomes 0x80000001.
    return static_cast<win::HKEY>(static_cast<std::uint32_t>(classKey));
}

// Text data without its terminating NUL; data stored without one keeps its last byte.
std::string TextOf(const std::vector<win::BYTE>& data) {
    std::string text(data.begin(), data.end());
    if (!text.empty() && text.back() == '\0')
        text.pop_back();
    return text;
}

// Builds the number from the most significant byte down, so 01 02 00 00 read little-endian and 00
// 00 02 01 read big-endian both give 513. Missing bytes count as absent high bytes in the
// little-endian case, empty data gives 0, and bytes past the fourth are ignored. Values above
// 0x7FFFFFFF come back negative.
std::int32_t DwordOf(const std::vector<win::BYTE>& data, bool bigEndian) {
    std::uint32_t v = 0;
    const std::size_t n = std::min<std::size_t>(data.size(), 4);
    for (std::size_t i = 0; i < n; ++i) {
        const std::size_t index = bigEndian ? i : n - 1 - i;
        v = (v << 8) | data[index];
    }
    return static_cast<std::int32_t>(v);
}

// REG_EXPAND_SZ when a "%" has a further "%" at least two characters after it.
bool HasEnvironmentReference(const std::string& text) {
    const auto first = text.find('%');
    return first != std::string::npos && text.find('%', first + 2) != std::string::npos;
}

class OpenKey {
  public:
    OpenKey(std::int32_t root, const std::string& path, win::REGSAM rights) {
        ok_ = win::RegOpenKeyEx(Root(root), path, 0, rights, &key_) == win::ERROR_SUCCESS;
    }
    ~OpenKey() {
        if (ok_)
            win::RegCloseKey(key_);
    }
    // A copy would close the same handle a second time.
    OpenKey(const OpenKey&) = delete;
    OpenKey& operator=(const OpenKey&) = delete;
    explicit operator bool() const { return ok_; }
    win::HKEY get() const { return key_; }

  private:
    win::HKEY key_ = 0;
    bool ok_ = false;
};

}  // namespace

cRegistry::cRegistry(std::string programName) : programName_(std::move(programName)) {}

// False means the key could not be opened for querying, which includes denied access as well as a
// missing key.
bool cRegistry::KeyExists() const {
    return static_cast<bool>(OpenKey(classKey_, sectionKey_, win::KEY_QUERY_VALUE));
}

com::Variant cRegistry::Value() {
    OpenKey key(classKey_, sectionKey_, win::KEY_QUERY_VALUE);
    if (!key)
        return default_;
    win::DWORD type = 0;
    win::DWORD size = 0;
    // Passing no buffer asks just for the size, which the second call then needs.
    const win::LONG probe = win::RegQueryValueEx(key.get(), valueKey_, &type, nullptr, &size);
    if (probe != win::ERROR_SUCCESS && probe != win::ERROR_MORE_DATA)
        return default_;
    std::vector<win::BYTE> data(size);
    if (win::RegQueryValueEx(key.get(), valueKey_, &type, data.data(), &size) !=
        win::ERROR_SUCCESS) {
        return default_;
    }
    // The second call may report fewer bytes than the probe did; the surplus zeros must not end up
    // in the result.
    data.resize(size);
    // Set only after a successful read, so returning the default leaves the type for later writes
    // unchanged.
    valueType_ = static_cast<std::int32_t>(type);
    switch (type) {
        case win::REG_SZ:
        case win::REG_MULTI_SZ:
            return com::Variant(TextOf(data));
        case win::REG_EXPAND_SZ:
            if (keepTextType_)
                return com::Variant(TextOf(data));
            return com::Variant(win::ExpandEnvironment(TextOf(data)));
        case win::REG_DWORD:
            return com::Variant(DwordOf(data, false));
        case win::REG_DWORD_BIG_ENDIAN:
            return com::Variant(DwordOf(data, true));
    }
    // Other types read as a byte array 0 to n with one trailing 0 element.
    com::ByteArray bytes{0, std::vector<std::uint8_t>(data.begin(), data.end())};
    // Three stored bytes therefore give four elements.
    bytes.items.push_back(0);
    return com::Variant(std::move(bytes));
}

void cRegistry::Value(const com::Variant& value) {
    win::HKEY key = 0;
    win::DWORD disposition = 0;
    if (win::RegCreateKeyEx(Root(classKey_), sectionKey_, win::REG_OPTION_NON_VOLATILE,
                            kCreateRights, &key, &disposition) != win::ERROR_SUCCESS) {
        throw com::ComError(kSetFailed, Source(), FailureText(value));
    }
    // Stays in place when no case below writes anything, so an unsupported valueType_ or a
    // non-integer value for a DWORD ends in kWriteFailed. The key may already have been created by
    // then.
    win::LONG result = win::ERROR_INVALID_PARAMETER;
    switch (valueType_) {
        case win::REG_SZ:
        case win::REG_EXPAND_SZ: {
            std::string text;
            try {
                text = value.ToString();
            } catch (...) {
                // This handle is a plain one with no scoped holder, so it must be closed before
                // the exception leaves.
                win::RegCloseKey(key);
                throw;
            }
            win::DWORD type = HasEnvironmentReference(text) ? win::REG_EXPAND_SZ : win::REG_SZ;
            if (keepTextType_)
                type = static_cast<win::DWORD>(valueType_);
            result = win::RegSetValueEx(key, valueKey_, type,
                                        reinterpret_cast<const win::BYTE*>(text.c_str()),
                                        static_cast<win::DWORD>(text.size() + 1));
            break;
        }
        case win::REG_DWORD:
        case win::REG_DWORD_BIG_ENDIAN: {
            // Only whole numbers are written; anything else is reported as a failed write.
            const auto t = value.Type();
            if (t == com::VT_I2 || t == com::VT_I4) {
                const std::uint32_t v = static_cast<std::uint32_t>(value.ToInt32());
                // Low byte first, as REG_DWORD is stored: 258 becomes 02 01 00 00. The big-endian
                // case is written in this form too.
                const std::array<win::BYTE, 4> bytes = {win::BYTE(v), win::BYTE(v >> 8),
                                                        win::BYTE(v >> 16), win::BYTE(v >> 24)};
                result = win::RegSetValueEx(key, valueKey_, win::REG_DWORD, bytes.data(), 4);
            }
            break;
        }
    }
    win::RegCloseKey(key);
    if (result != win::ERROR_SUCCESS) {
        throw com::ComError(kWriteFailed, Source(), FailureText(value));
    }
}

// A key that can't be opened gives an empty list and a count of 0, not an error. Both returns
// yield true; failure shows only as an exception.
bool cRegistry::EnumerateSections(com::StringArray& names, std::int32_t& count) const {
    count = 0;
    names = com::StringArray{1, {}};
    OpenKey key(classKey_, sectionKey_, win::KEY_ENUMERATE_SUB_KEYS);
    if (!key)
        return true;
    try {
        for (win::DWORD index = 0;; ++index) {
            std::array<char, 255> buffer{};
            // Any result other than success ends the listing, including the normal end of the
            // subkeys.
            if (win::RegEnumKey(key.get(), index, buffer.data(), buffer.size()) !=
                win::ERROR_SUCCESS) {
                break;
            }
            names.items.emplace_back(buffer.data(), strnlen(buffer.data(), buffer.size()));
            ++count;
        }
    } catch (const std::exception& e) {
        throw com::ComError(kListFailed, Source(), e.what());
    }
    return true;
}

std::string cRegistry::FailureText(const com::Variant& value) const {
    std::string text;
    try {
        // Called while another error is being reported, so a failed conversion must not replace
        // that error.
        text = value.ToString();
    } catch (const com::ComError&) {
        // A value without a text form shows as nothing in the message.
    }
    return "Failed to set registry value Key: '" + std::to_string(classKey_) + "',Section: '" +
           sectionKey_ + "',Key: '" + valueKey_ + "' to value: '" + text + "'";
}

}  // namespace store
