/*
 * Reads the version resource of a Windows executable through POSIX calls and answers queries into
 * it. ReadVersionResource maps the file, checks the MZ header and picks PeVersion or NeVersion by
 * signature; both give an owned block in the 16-bit layout, which for PE files WideToNarrow has to
 * produce. GetFileVersionInfoSize and GetFileVersionInfo each repeat that whole read, so a caller
 * asks for the size, allocates, then fetches. VerQueryValue walks the fetched block without the
 * file. Bytes owns nothing and must not outlive the mapping or buffer behind it.
 */
#include "win/VersionInfo.h"

#include <fcntl.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdint>
#include <cstring>
#include <string_view>
#include <vector>

#include "win/Paths.h"
#include "win/Text.h"

namespace win {

namespace {

constexpr std::uint16_t kMz = 0x5A4D;
constexpr std::uint16_t kNe = 0x454E;
constexpr std::uint32_t kPe = 0x00004550;
constexpr std::uint32_t kRtVersion = 16;
// NE resource tables mark an integer type id with the high bit, so 16 appears as 0x8010.
constexpr std::uint16_t kNeRtVersion = 0x8000 | kRtVersion;
// Set in the target of a PE resource directory entry, this bit means a subdirectory instead of a
// data entry.
constexpr std::uint32_t kHighBit = 0x80000000u;
// Real blocks nest four deep (root, StringFileInfo, table, string); deeper is garbage.
constexpr int kMaxDepth = 8;

// Little-endian reads that answer false instead of reading outside the bytes.
class Bytes {
  public:
    Bytes(const std::uint8_t* data, std::size_t size) : data_(data), size_(size) {}

    std::size_t Size() const { return size_; }
    const std::uint8_t* At(std::size_t offset) const { return data_ + offset; }
    // Subtracts instead of adding, so a huge offset cannot wrap round and pass. With size 10,
    // offset 8 and length 4 compares 4 with 2 and fails.
    bool Has(std::uint64_t offset, std::uint64_t length) const {
        return offset <= size_ && length <= size_ - offset;
    }
    bool U16(std::uint64_t offset, std::uint16_t* value) const {
        if (!Has(offset, 2))
            return false;
        *value = static_cast<std::uint16_t>(data_[offset] | (data_[offset + 1] << 8));
        return true;
    }
    bool U32(std::uint64_t offset, std::uint32_t* value) const {
        if (!Has(offset, 4))
            return false;
        *value = static_cast<std::uint32_t>(data_[offset]) |
                 (static_cast<std::uint32_t>(data_[offset + 1]) << 8) |
                 (static_cast<std::uint32_t>(data_[offset + 2]) << 16) |
                 (static_cast<std::uint32_t>(data_[offset + 3]) << 24);
        return true;
    }

  private:
    const std::uint8_t* data_;
    std::size_t size_;
};

// Rounds up to a multiple of four: 20 stays 20, 21 becomes 24. Callers pass offsets from the start
// of the version block, so its place in the file does not matter.
std::size_t Align4(std::size_t offset) {
    return (offset + 3) & ~std::size_t{3};
}

DWORD ErrorFromErrno(int error) {
    switch (error) {
        case ENOENT:
            return ERROR_FILE_NOT_FOUND;
        case ENOTDIR:
            return ERROR_PATH_NOT_FOUND;
        case EACCES:
        case EPERM:
        case EISDIR:
            return ERROR_ACCESS_DENIED;
        case ENOMEM:
            return ERROR_NOT_ENOUGH_MEMORY;
        default:
            return ERROR_READ_FAULT;
    }
}

// A whole file mapped read-only; an empty file maps to no bytes.
class MappedFile {
  public:
    explicit MappedFile(const std::string& fileName) {
        const std::string native = NativePath(fileName).string();
        // Non-blocking so that a FIFO named by mistake cannot hang the open.
        const int fd = ::open(native.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
        if (fd < 0) {
            error_ = ErrorFromErrno(errno);
            return;
        }
        struct stat st {};
        if (::fstat(fd, &st) != 0) {
            // errno is translated at once, before the close below can overwrite it.
            error_ = ErrorFromErrno(errno);
        } else if (!S_ISREG(st.st_mode)) {
            // A directory opens without error under O_RDONLY, so it is turned away here, with the
            // code EISDIR would give.
            error_ = ERROR_ACCESS_DENIED;
        } else if (st.st_size > 0) {
            // mmap refuses a length of zero, hence the test above; an empty file leaves no error
            // here and fails later at the MZ check. The mapping outlives the descriptor.
            void* map = ::mmap(nullptr, static_cast<std::size_t>(st.st_size), PROT_READ,
                               MAP_PRIVATE, fd, 0);
            if (map == MAP_FAILED) {
                error_ = ErrorFromErrno(errno);
            } else {
                data_ = static_cast<const std::uint8_t*>(map);
                size_ = static_cast<std::size_t>(st.st_size);
            }
        }
        ::close(fd);
    }
    ~MappedFile() {
        if (data_)
            ::munmap(const_cast<std::uint8_t*>(data_), size_);
    }
    MappedFile(const MappedFile&) = delete;
    MappedFile& operator=(const MappedFile&) = delete;

    DWORD Error() const { return error_; }
    Bytes Contents() const { return Bytes(data_, size_); }

  private:
    DWORD error_ = ERROR_SUCCESS;
    const std::uint8_t* data_ = nullptr;
    std::size_t size_ = 0;
};

struct BlockResult {
    DWORD error = ERROR_SUCCESS;
    std::string block;
};

BlockResult Fail(DWORD error) {
    return BlockResult{error, {}};
}

// UTF-16 text from offset up to its terminator or limit, as UTF-8; *end receives the
// offset after the terminator. False when no terminator comes before limit and
// mustTerminate is set.
bool WideText(const Bytes& b, std::size_t offset, std::size_t limit, bool mustTerminate,
              std::string* text, std::size_t* end) {
    text->clear();
    std::size_t o = offset;
    while (o + 2 <= limit) {
        std::uint16_t unit = 0;
        b.U16(o, &unit);
        o += 2;
        if (unit == 0) {
            *end = o;
            return true;
        }
        std::uint32_t code = unit;
        // A valid pair joins into one code point: D83D DE00 gives 0x10000 + 0xF400 + 0x200 =
        // 0x1F600. An unpaired half becomes '?' without consuming the unit after it.
        if (unit >= 0xD800 && unit < 0xDC00) {
            std::uint16_t low = 0;
            if (o + 2 <= limit && b.U16(o, &low) && low >= 0xDC00 && low < 0xE000) {
                code = 0x10000 + ((unit - 0xD800u) << 10) + (low - 0xDC00u);
                o += 2;
            } else {
                code = '?';
            }
        } else if (unit >= 0xDC00 && unit < 0xE000) {
            code = '?';
        }
        AppendUtf8(*text, code);
    }
    *end = limit;
    // Reaching limit is acceptable for a value, but a key without a terminator leaves the value's
    // position unknown.
    return !mustTerminate;
}

void PadTo4(std::string& out) {
    out.resize(Align4(out.size()), '\0');
}

void PutU16(std::string& out, std::size_t at, std::size_t value) {
    out[at] = static_cast<char>(value & 0xFF);
    out[at + 1] = static_cast<char>((value >> 8) & 0xFF);
}

// Rewrites a wide (32-bit layout) version tree into the 16-bit layout with UTF-8 texts.
class WideToNarrow {
  public:
    // Keeps a reference, so the view must outlive the converter; PeVersion creates both in one
    // expression that includes Convert.
    explicit WideToNarrow(const Bytes& wide) : b_(wide) {}

    bool Convert(std::string* out) {
        std::uint16_t length = 0;
        if (!b_.U16(0, &length) || length < 6 || length > b_.Size())
            return false;
        // Node pads by out.size(), so the block has to start at offset zero of out.
        out->clear();
        return Node(0, length, 0, *out) && !overflow_;
    }

  private:
    // One node at [o, o + its length); false drops it (and, in a child list, the rest).
    bool Node(std::size_t o, std::size_t limit, int depth, std::string& out) {
        std::uint16_t length = 0, valueLength = 0, type = 0;
        // The rejections here and for an unterminated key come before the first write to out. The
        // depth test bounds the recursion.
        if (depth > kMaxDepth || !b_.U16(o, &length) || !b_.U16(o + 2, &valueLength) ||
            !b_.U16(o + 4, &type) || length < 6 || o + length > limit) {
            return false;
        }
        const std::size_t end = o + length;
        std::string key;
        std::size_t keyEnd = 0;
        if (!WideText(b_, o + 6, end, true, &key, &keyEnd))
            return false;

        // Clamping keeps end - valueStart from wrapping when the key's padding runs past the node.
        std::size_t valueStart = std::min(Align4(keyEnd), end);
        // Text values count 16-bit units, others count bytes: a text valueLength of 4 covers 8
        // bytes.
        std::size_t valueBytes = type == 1 ? std::size_t{valueLength} * 2 : valueLength;
        valueBytes = std::min(valueBytes, end - valueStart);

        const std::size_t start = out.size();
        // Room for the length and value length, filled in once the children are written. The
        // 16-bit layout has no type field, so its header takes 4 bytes instead of 6.
        out.append(4, '\0');
        out += key;
        out += '\0';
        PadTo4(out);
        const std::size_t valueOut = out.size();
        // Text stops at its first NUL and gets one terminator, which the new length counts: an
        // empty text value has length 1 here.
        if (type == 1) {
            std::string text;
            std::size_t ignored = 0;
            WideText(b_, valueStart, valueStart + valueBytes, false, &text, &ignored);
            out += text;
            out += '\0';
        } else {
            out.append(reinterpret_cast<const char*>(b_.At(valueStart)), valueBytes);
        }
        const std::size_t valueOutLength = out.size() - valueOut;

        std::size_t child = Align4(valueStart + valueBytes);
        std::size_t nodeEnd = out.size();
        // A length below six ends the list, as zero padding after the last child does, and so each
        // further round is sure to move forward.
        while (child + 6 <= end) {
            std::uint16_t childLength = 0;
            b_.U16(child, &childLength);
            if (childLength < 6 || child + childLength > end)
                break;
            PadTo4(out);
            const std::size_t childOut = out.size();
            if (!Node(child, end, depth + 1, out)) {
                out.resize(childOut);
                break;
            }
            nodeEnd = out.size();
            child = Align4(child + childLength);
        }
        // Drops the padding written ahead of a child that was then rejected.
        out.resize(nodeEnd);
        // UTF-8 can outgrow UTF-16: 30000 characters of three bytes each take 60000 bytes wide but
        // 90000 here, too many for a 16-bit length. Convert then fails instead of returning a
        // truncated length.
        if (nodeEnd - start > 0xFFFF || valueOutLength > 0xFFFF)
            overflow_ = true;
        PutU16(out, start, nodeEnd - start);
        PutU16(out, start + 2, valueOutLength);
        return true;
    }

    const Bytes& b_;
    bool overflow_ = false;
};

// Section-table lookup of a relative virtual address that must be backed by the file for
// length bytes; *limit receives where the section's file data ends.
bool RvaToOffset(const Bytes& file, std::size_t sections, unsigned count, std::uint32_t rva,
                 std::uint32_t length, std::uint64_t* offset, std::uint64_t* limit) {
    for (unsigned i = 0; i < count; ++i) {
        const std::size_t s = sections + i * 40u;
        std::uint32_t va = 0, rawSize = 0, rawPointer = 0;
        file.U32(s + 12, &va);
        file.U32(s + 16, &rawSize);
        file.U32(s + 20, &rawPointer);
        // The raw size decides, since addresses past it have no bytes in the file. With va 0x1000
        // and rawPointer 0x200, rva 0x1040 lands at offset 0x240.
        if (rva < va || rva - va >= rawSize)
            continue;
        const std::uint64_t delta = rva - va;
        if (length > rawSize - delta)
            return false;
        const std::uint64_t end =
            std::min<std::uint64_t>(std::uint64_t{rawPointer} + rawSize, file.Size());
        const std::uint64_t at = std::uint64_t{rawPointer} + delta;
        if (at + length > end)
            return false;
        *offset = at;
        *limit = end;
        return true;
    }
    return false;
}

BlockResult PeVersion(const Bytes& file, std::uint32_t pe) {
    std::uint16_t sectionCount = 0, optionalSize = 0, magic = 0;
    if (!file.U16(pe + 6, &sectionCount) || !file.U16(pe + 20, &optionalSize)) {
        return Fail(ERROR_BAD_FORMAT);
    }
    const std::uint64_t optional = std::uint64_t{pe} + 24;
    if (!file.U16(optional, &magic))
        return Fail(ERROR_BAD_FORMAT);
    std::uint64_t countAt = 0;
    // The two optional header forms differ in size, which moves the directory count: offset 92 in
    // PE32, 108 in PE32+. The directories follow it.
    if (magic == 0x10B) {
        countAt = 92;
    } else if (magic == 0x20B) {
        countAt = 108;
    } else {
        return Fail(ERROR_BAD_FORMAT);
    }
    const std::uint64_t sections = optional + optionalSize;
    if (!file.Has(optional, optionalSize) || !file.Has(sections, sectionCount * 40ull)) {
        return Fail(ERROR_BAD_FORMAT);
    }
    std::uint32_t dirCount = 0, resourceRva = 0, resourceSize = 0;
    // The resource directory is entry 2 and entries take 8 bytes, so in PE32 it lies at 92 + 4 +
    // 16 = 112.
    const std::uint64_t resourceDir = countAt + 4 + 2 * 8;
    if (optionalSize < countAt + 4 || !file.U32(optional + countAt, &dirCount)) {
        return Fail(ERROR_BAD_FORMAT);
    }
    if (dirCount <= 2 || optionalSize < resourceDir + 8) {
        return Fail(ERROR_RESOURCE_DATA_NOT_FOUND);
    }
    file.U32(optional + resourceDir, &resourceRva);
    file.U32(optional + resourceDir + 4, &resourceSize);
    if (resourceRva == 0 || resourceSize == 0)
        return Fail(ERROR_RESOURCE_DATA_NOT_FOUND);

    std::uint64_t base = 0, limit = 0;
    // Sixteen bytes is one directory header. The tree view then runs to the end of the section's
    // file data, not to resourceSize.
    if (!RvaToOffset(file, static_cast<std::size_t>(sections), sectionCount, resourceRva, 16, &base,
                     &limit)) {
        return Fail(ERROR_BAD_FORMAT);
    }
    // Directory offsets are relative to the start of the resource data.
    const Bytes tree(file.At(static_cast<std::size_t>(base)),
                     static_cast<std::size_t>(limit - base));
    // Confirms that a directory's whole entry array is present, so the entry reads that follow
    // need no checks. Named and numbered entries share that array.
    auto entries = [&](std::uint32_t dir, std::uint32_t* first, unsigned* count) {
        std::uint16_t named = 0, ids = 0;
        if (!tree.U16(dir + 12ull, &named) || !tree.U16(dir + 14ull, &ids))
            return false;
        *first = dir + 16;
        *count = unsigned{named} + ids;
        return tree.Has(*first, *count * 8ull);
    };

    std::uint32_t first = 0;
    unsigned count = 0;
    if (!entries(0, &first, &count))
        return Fail(ERROR_BAD_FORMAT);
    std::uint32_t names = 0;
    bool found = false;
    for (unsigned i = 0; i < count && !found; ++i) {
        std::uint32_t id = 0, target = 0;
        tree.U32(first + i * 8ull, &id);
        tree.U32(first + i * 8ull + 4, &target);
        if (id == kRtVersion && (target & kHighBit)) {
            names = target & ~kHighBit;
            found = true;
        }
    }
    if (!found)
        return Fail(ERROR_RESOURCE_TYPE_NOT_FOUND);

    // The first name, then its first language.
    std::uint32_t target = names;
    for (int level = 0; level < 2; ++level) {
        if (!entries(target & ~kHighBit, &first, &count))
            return Fail(ERROR_BAD_FORMAT);
        if (count == 0)
            return Fail(ERROR_RESOURCE_NAME_NOT_FOUND);
        tree.U32(first + 4ull, &target);
        const bool isDirectory = (target & kHighBit) != 0;
        // Level 0 must lead to a language directory and level 1 to a data entry, so target has a
        // clear high bit after the loop.
        if (isDirectory != (level == 0))
            return Fail(ERROR_BAD_FORMAT);
    }
    std::uint32_t dataRva = 0, dataSize = 0;
    if (!tree.U32(target, &dataRva) || !tree.U32(target + 4ull, &dataSize)) {
        return Fail(ERROR_BAD_FORMAT);
    }
    std::uint64_t data = 0, dataLimit = 0;
    // The data entry holds an image address, not a tree offset, so it goes through the section
    // table again.
    if (dataSize < 6 || !RvaToOffset(file, static_cast<std::size_t>(sections), sectionCount,
                                     dataRva, dataSize, &data, &dataLimit)) {
        return Fail(ERROR_BAD_FORMAT);
    }
    BlockResult result;
    if (!WideToNarrow(Bytes(file.At(static_cast<std::size_t>(data)), dataSize))
             .Convert(&result.block)) {
        return Fail(ERROR_BAD_FORMAT);
    }
    return result;
}

BlockResult NeVersion(const Bytes& file, std::uint32_t ne) {
    std::uint16_t resourceTable = 0, residentNames = 0;
    if (!file.U16(ne + 0x24ull, &resourceTable) || !file.U16(ne + 0x26ull, &residentNames)) {
        return Fail(ERROR_BAD_FORMAT);
    }
    if (resourceTable == residentNames)
        return Fail(ERROR_RESOURCE_DATA_NOT_FOUND);
    const std::uint64_t table = std::uint64_t{ne} + resourceTable;
    // Both offsets count from the NE header. Resident names that follow the table mark its end;
    // otherwise the file size does.
    const std::uint64_t tableEnd =
        residentNames > resourceTable ? std::uint64_t{ne} + residentNames : file.Size();
    auto inTable = [&](std::uint64_t offset, std::uint64_t length) {
        return offset + length <= tableEnd && file.Has(offset, length);
    };
    std::uint16_t shift = 0;
    // Resource offsets and lengths are 16-bit counts of 1 << shift bytes; a shift of at most 16
    // keeps them within 32 bits.
    if (!inTable(table, 2) || !file.U16(table, &shift) || shift > 16) {
        return Fail(ERROR_BAD_FORMAT);
    }
    std::uint64_t type = table + 2;
    // A type record is an 8-byte header and count entries of 12 bytes, and a zero id ends the
    // table. Each pass advances at least 8 bytes, so a table lacking that end runs into the
    // inTable check.
    for (;;) {
        std::uint16_t typeId = 0, count = 0;
        if (!inTable(type, 2) || !file.U16(type, &typeId))
            return Fail(ERROR_BAD_FORMAT);
        if (typeId == 0)
            return Fail(ERROR_RESOURCE_TYPE_NOT_FOUND);
        if (!inTable(type, 8) || !file.U16(type + 2, &count) || !inTable(type + 8, count * 12ull)) {
            return Fail(ERROR_BAD_FORMAT);
        }
        if (typeId == kNeRtVersion && count > 0) {
            std::uint16_t at = 0, length = 0, root = 0;
            file.U16(type + 8, &at);
            file.U16(type + 10, &length);
            // With shift 4, an at of 0x10 is file offset 0x100, and a length of 5 is a slot of 80
            // bytes.
            const std::uint64_t offset = std::uint64_t{at} << shift;
            const std::uint64_t size = std::uint64_t{length} << shift;
            // The root's own length says how much of the (shift-rounded) slot is the block.
            if (!file.U16(offset, &root) || root < 4 || root > size || !file.Has(offset, root)) {
                return Fail(ERROR_BAD_FORMAT);
            }
            BlockResult result;
            result.block.assign(reinterpret_cast<const char*>(file.At(offset)), root);
            return result;
        }
        type += 8 + count * 12ull;
    }
}

BlockResult ReadVersionResource(const std::string& fileName) {
    const MappedFile mapped(fileName);
    if (mapped.Error() != ERROR_SUCCESS)
        return Fail(mapped.Error());
    // This view points into mapped, which stays in scope until the block has been copied out.
    const Bytes file = mapped.Contents();
    std::uint16_t mz = 0;
    std::uint32_t header = 0;
    if (!file.U16(0, &mz) || mz != kMz || !file.U32(0x3C, &header)) {
        return Fail(ERROR_BAD_FORMAT);
    }
    std::uint32_t signature = 0;
    std::uint16_t ne = 0;
    if (file.U32(header, &signature) && signature == kPe)
        return PeVersion(file, header);
    if (file.U16(header, &ne) && ne == kNe)
        return NeVersion(file, header);
    return Fail(ERROR_BAD_FORMAT);
}

// One node of a 16-bit layout block, within limit.
struct Node {
    // Offsets count from the block's start, and key points into the block's own bytes, so a Node
    // must not outlive them.
    std::size_t end = 0;
    std::string_view key;
    std::size_t value = 0;
    std::size_t valueLength = 0;
    std::size_t children = 0;
};

bool ParseNode(const Bytes& b, std::size_t o, std::size_t limit, Node* node) {
    std::uint16_t length = 0, valueLength = 0;
    if (o + 4 > limit || !b.U16(o, &length) || !b.U16(o + 2, &valueLength) || length < 4 ||
        o + length > limit) {
        return false;
    }
    node->end = o + length;
    const auto* keyStart = reinterpret_cast<const char*>(b.At(o + 4));
    const std::size_t keyRoom = node->end - (o + 4);
    const std::size_t keyLength = ::strnlen(keyStart, keyRoom);
    if (keyLength == keyRoom)
        return false;
    node->key = std::string_view(keyStart, keyLength);
    // A root key of 15 characters fills offsets 4 to 19 with its terminator, so the value starts
    // at 20, and a 52-byte value puts the children at 72. children may pass end, which the loop in
    // VerQueryValue tests.
    node->value = std::min(Align4(o + 4 + keyLength + 1), node->end);
    node->valueLength = std::min<std::size_t>(valueLength, node->end - node->value);
    node->children = Align4(node->value + node->valueLength);
    return true;
}

}  // namespace

// Zero means failure, with the reason in the last error. For PE files this is the size of the
// converted block, not of the stored resource.
DWORD GetFileVersionInfoSize(const std::string& fileName, DWORD* handle) {
    if (handle)
        *handle = 0;
    const BlockResult result = ReadVersionResource(fileName);
    if (result.error != ERROR_SUCCESS) {
        SetLastError(result.error);
        return 0;
    }
    return static_cast<DWORD>(result.block.size());
}

BOOL GetFileVersionInfo(const std::string& fileName, DWORD /*handle*/, DWORD size, void* data) {
    if (!data) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return FALSE;
    }
    const BlockResult result = ReadVersionResource(fileName);
    if (result.error != ERROR_SUCCESS) {
        SetLastError(result.error);
        return FALSE;
    }
    // The file has been read afresh and may have changed since the caller asked for its size.
    if (size < result.block.size()) {
        SetLastError(ERROR_INSUFFICIENT_BUFFER);
        return FALSE;
    }
    std::memcpy(data, result.block.data(), result.block.size());
    return TRUE;
}

// The first two bytes of block give its length, the one outer bound on the walk, so the buffer
// must hold at least that many bytes. Failures return FALSE and leave the last error alone.
BOOL VerQueryValue(const void* block, const std::string& subBlock, void** buffer,
                   unsigned int* length) {
    if (!block || !buffer || !length)
        return FALSE;
    const auto* bytes = static_cast<const std::uint8_t*>(block);
    const std::size_t rootLength = static_cast<std::size_t>(bytes[0] | (bytes[1] << 8));
    const Bytes b(bytes, rootLength);
    Node node;
    if (!ParseNode(b, 0, rootLength, &node))
        return FALSE;

    bool atRoot = true;
    std::size_t pos = 0;
    // Each part goes one level down, so \StringFileInfo\040904B0\FileVersion takes three. Empty
    // parts are skipped, and a lone backslash stays at the root.
    while (pos < subBlock.size()) {
        std::size_t next = subBlock.find('\\', pos);
        if (next == std::string::npos)
            next = subBlock.size();
        const std::string_view part(subBlock.data() + pos, next - pos);
        pos = next + 1;
        if (part.empty())
            continue;
        bool found = false;
        // The first match wins. A child that does not parse ends the search, since its length
        // would locate the next one.
        for (std::size_t c = node.children; c + 4 <= node.end;) {
            Node child;
            if (!ParseNode(b, c, node.end, &child))
                break;
            if (SameText(child.key, part)) {
                node = child;
                found = true;
                break;
            }
            c = Align4(child.end);
        }
        if (!found)
            return FALSE;
        atRoot = false;
    }
    // The root answers with the fixed structure, which must be there in full; a named node may
    // have a value of any length, zero included.
    if (atRoot) {
        if (node.valueLength < sizeof(VS_FIXEDFILEINFO))
            return FALSE;
        *length = sizeof(VS_FIXEDFILEINFO);
    } else {
        *length = static_cast<unsigned int>(node.valueLength);
    }
    *buffer = const_cast<std::uint8_t*>(bytes + node.value);
    // The result points into the caller's block and is valid as long as that block is.
    return TRUE;
}

}  // namespace win
