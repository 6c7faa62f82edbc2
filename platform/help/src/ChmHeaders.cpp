/*
 * Decides whether a help file can be handed to chmlib by walking the structures chmlib would walk,
 * without decompressing anything. ReadAt pulls the file header and then the whole directory into
 * memory; Little decodes fixed-width fields and Reader the packed entries within a page. Each
 * stage relies on bounds proved by the one before: the directory's place, then the page size and
 * count, then the page links and entries, and last the compression tables that the entries point
 * to. The first failed test ends the check with false.
 */
#include "ChmHeaders.h"

#include <cstdint>
#include <fstream>
#include <optional>
#include <string>
#include <string_view>
#include <system_error>
#include <utility>
#include <vector>

#include "win/Text.h"

namespace help {

namespace {

// Length of the directory's own header; the pages follow it back to back, so page b starts at this
// length plus b times the page length.
constexpr std::uint64_t kItspLength = 0x54;
// A directory larger than this is no help file's.
constexpr std::uint64_t kMaxDirectory = 64u << 20;
// The three directory entries that decide whether chmlib will decompress. Their places are
// collected during the page scan and judged after it.
constexpr std::string_view kControlData = "::DataSpace/Storage/MSCompressed/ControlData";
constexpr std::string_view kContent = "::DataSpace/Storage/MSCompressed/Content";
constexpr std::string_view kResetTable =
    "::DataSpace/Storage/MSCompressed/Transform/{7FC28940-9D31-11D0-9B27-00A0C91E9C7C}/"
    "InstanceData/ResetTable";

// Reads a little-endian number by starting at its last byte: the bytes 34 12 with width 2 give
// 0x12, then 0x1234. Nothing here checks the range, so the caller must already know that at +
// width lies within the bytes.
std::uint64_t Little(std::string_view bytes, std::size_t at, int width) {
    std::uint64_t value = 0;
    for (int i = width - 1; i >= 0; --i)
        value = value << 8 | static_cast<unsigned char>(bytes[at + static_cast<std::size_t>(i)]);
    return value;
}

// Where an object lies: in section 0 the offset counts from the data offset within the file
// itself, while section 1 is the compressed one.
struct Entry {
    std::uint64_t section = 0;
    std::uint64_t offset = 0;
    std::uint64_t length = 0;
};

// A forward cursor over the entries of one page. It only views the bytes, so the directory string
// must outlive it, and at_ never passes the end.
class Reader {
  public:
    explicit Reader(std::string_view bytes) : bytes_(bytes) {}
    bool AtEnd() const { return at_ >= bytes_.size(); }
    // A number of 7-bit groups, high group first; nothing when it runs off the end or over
    // 64 bits.
    std::optional<std::uint64_t> Encint() {
        std::uint64_t value = 0;
        // Nine groups make at most 63 bits, so the shift below never drops a bit. The bytes 0x81
        // 0x00 give 1, then 1 * 128 + 0 = 128; a ninth byte that still has its high bit set is
        // refused.
        for (int groups = 0; groups < 9; ++groups) {
            if (AtEnd())
                return std::nullopt;
            const auto byte = static_cast<unsigned char>(bytes_[at_++]);
            value = value << 7 | (byte & 0x7F);
            if (!(byte & 0x80))
                return value;
        }
        return std::nullopt;
    }
    std::optional<std::string_view> Take(std::uint64_t n) {
        // Compares with what is left instead of adding n to at_, since n comes from the file and
        // the sum could wrap.
        if (n > bytes_.size() - at_)
            return std::nullopt;
        const std::string_view part = bytes_.substr(at_, static_cast<std::size_t>(n));
        at_ += static_cast<std::size_t>(n);
        return part;
    }

  private:
    std::string_view bytes_;
    std::size_t at_ = 0;
};

std::optional<std::string> ReadAt(std::ifstream& in, std::uint64_t offset, std::uint64_t n) {
    std::string bytes(static_cast<std::size_t>(n), '\0');
    // An earlier short read leaves the stream in a failed state, in which seeking and reading
    // would do nothing.
    in.clear();
    in.seekg(static_cast<std::streamoff>(offset));
    in.read(bytes.data(), static_cast<std::streamsize>(n));
    // A seek that failed or a file that ended early shows up here as a short count, so callers get
    // all n bytes or nothing.
    if (in.gcount() != static_cast<std::streamsize>(n))
        return std::nullopt;
    return bytes;
}

}  // namespace

bool ChmStructureSound(const std::filesystem::path& file) {
    std::error_code error;
    const std::uint64_t size = std::filesystem::file_size(file, error);
    std::ifstream in(file, std::ios::binary);
    if (error || !in || size < 0x58)
        return false;
    // The shorter header is enough for versions below 3. Version 3 has one more field at 0x58, so
    // a file too short for it is refused once the version is known.
    const auto header = ReadAt(in, 0, size >= 0x60 ? 0x60 : 0x58);
    if (!header || header->compare(0, 4, "ITSF") != 0)
        return false;
    const std::uint64_t version = Little(*header, 0x04, 4);
    const std::uint64_t dirOffset = Little(*header, 0x48, 8);
    const std::uint64_t dirLength = Little(*header, 0x50, 8);
    // The order matters: dirOffset is tested first so that size - dirOffset cannot wrap below
    // zero. The upper limit also bounds the memory that ReadAt takes for the directory.
    if (dirOffset > size || dirLength > size - dirOffset || dirLength < kItspLength ||
        dirLength > kMaxDirectory) {
        return false;
    }
    // Before version 3 the data follows the directory directly; from version 3 on the header
    // states its place.
    std::uint64_t dataOffset = dirOffset + dirLength;
    if (version >= 3) {
        if (header->size() < 0x60)
            return false;
        dataOffset = Little(*header, 0x58, 8);
    }

    const auto directory = ReadAt(in, dirOffset, dirLength);
    if (!directory || directory->compare(0, 4, "ITSP") != 0)
        return false;
    const std::uint64_t blockLength = Little(*directory, 0x10, 4);
    const std::uint64_t blocks = Little(*directory, 0x2C, 4);
    const std::uint64_t room = dirLength - kItspLength;
    // A page must hold at least a listing header of 0x14 bytes, which also keeps the division from
    // being by zero. A directory of 0x2054 bytes with pages of 0x1000 leaves room for 0x2000, so
    // at most 2 pages may be claimed.
    if (blockLength < 0x14 || blockLength > room || blocks > room / blockLength)
        return false;

    // Needs b < blocks; the test above then guarantees a full page inside the directory.
    const auto pageAt = [&](std::uint64_t b) {
        return std::string_view(*directory)
            .substr(static_cast<std::size_t>(kItspLength + b * blockLength),
                    static_cast<std::size_t>(blockLength));
    };
    constexpr std::uint64_t kNone = 0xFFFFFFFFu;
    // chmlib lists the objects along the chain of listing pages from the first; a chain that
    // leaves the directory or comes round again would never end.
    std::vector<bool> seen(static_cast<std::size_t>(blocks), false);
    for (std::uint64_t b = Little(*directory, 0x20, 4); b != kNone;) {
        // Marking each page as it is visited bounds the walk by the page count, and a chain must
        // end with kNone to pass.
        if (b >= blocks || seen[static_cast<std::size_t>(b)])
            return false;
        seen[static_cast<std::size_t>(b)] = true;
        const std::string_view page = pageAt(b);
        if (page.compare(0, 4, "PMGL") != 0)
            return false;
        b = Little(page, 0x10, 4);
    }

    // The listing pages: every entry must lie inside its page. The index pages name the pages
    // below them; a lookup follows them down from the root and must never come round again.
    std::optional<Entry> control;
    std::optional<Entry> reset;
    std::optional<Entry> content;
    std::vector<std::vector<std::uint64_t>> below(static_cast<std::size_t>(blocks));
    // Goes through the pages by position and not along the chain, so listing pages that the chain
    // leaves out are checked too. Pages of neither kind are skipped and keep an empty list in
    // below.
    for (std::uint64_t b = 0; b < blocks; ++b) {
        const std::string_view page = pageAt(b);
        const bool listing = page.compare(0, 4, "PMGL") == 0;
        if (!listing && page.compare(0, 4, "PMGI") != 0)
            continue;
        const std::size_t headerLength = listing ? 0x14 : 0x08;
        const std::uint64_t freeSpace = Little(page, 0x04, 4);
        // Free space is counted from the page's end; without this test the entry length computed
        // next would wrap to a huge number.
        if (freeSpace > blockLength - headerLength)
            return false;
        Reader entries(page.substr(
            headerLength, static_cast<std::size_t>(blockLength - headerLength - freeSpace)));
        while (!listing && !entries.AtEnd()) {
            const auto nameLength = entries.Encint();
            // A failed length yields no name, and the reads after it may then start at the wrong
            // place. That is harmless because the entry is refused as a whole.
            const auto name = nameLength ? entries.Take(*nameLength) : std::nullopt;
            const auto child = entries.Encint();
            if (!name || !child || *child >= blocks)
                return false;
            // Checked against blocks just above, so the walk from the root can use the number as
            // an index without testing it again.
            below[static_cast<std::size_t>(b)].push_back(*child);
        }
        while (listing && !entries.AtEnd()) {
            const auto nameLength = entries.Encint();
            const auto name = nameLength ? entries.Take(*nameLength) : std::nullopt;
            const auto section = entries.Encint();
            const auto offset = entries.Encint();
            const auto length = entries.Encint();
            if (!name || !section || !offset || !length)
                return false;
            const Entry entry{*section, *offset, *length};
            // Which of two entries of one name chmlib takes depends on how it looks.
            for (auto [wanted, found] :
                 {std::pair{kControlData, &control}, std::pair{kResetTable, &reset},
                  std::pair{kContent, &content}}) {
                if (!win::SameText(*name, wanted))
                    continue;
                if (*found)
                    return false;
                *found = entry;
            }
        }
    }

    // Depth-first from the root: a page met again on the way down is a loop.
    const std::uint64_t root = Little(*directory, 0x1C, 4);
    if (root != kNone) {
        if (root >= blocks)
            return false;
        // Open pages are those on the current path and Done pages have had their children
        // followed. Meeting a Done page again is allowed: two entries may name page 1, but page 1
        // naming its parent page 0 finds it Open and fails.
        enum class Mark : unsigned char { New, Open, Done };
        std::vector<Mark> marks(static_cast<std::size_t>(blocks), Mark::New);
        // An explicit stack in place of recursion, so a deep index cannot exhaust the call stack.
        // The second number of a pair is the next child to follow.
        std::vector<std::pair<std::uint64_t, std::size_t>> path = {{root, 0}};
        marks[static_cast<std::size_t>(root)] = Mark::Open;
        while (!path.empty()) {
            auto& [page, next] = path.back();
            const auto& children = below[static_cast<std::size_t>(page)];
            if (next == children.size()) {
                marks[static_cast<std::size_t>(page)] = Mark::Done;
                path.pop_back();
                continue;
            }
            // The step to the next child must come before emplace_back, which may move the path's
            // storage and leave page and next dangling.
            const std::uint64_t child = children[next++];
            if (marks[static_cast<std::size_t>(child)] == Mark::Open)
                return false;
            if (marks[static_cast<std::size_t>(child)] == Mark::New) {
                marks[static_cast<std::size_t>(child)] = Mark::Open;
                path.emplace_back(child, 0);
            }
        }
    }

    // chmlib decompresses when the content and both tables are there and none of them is
    // itself compressed; it then divides by the tables' sizes and counts, even those it
    // failed to read, so both must be sound and in the plain section.
    const auto plain = [&](const std::optional<Entry>& e, std::uint64_t least) {
        return e && e->section == 0 && e->length >= least && dataOffset <= size &&
               e->offset <= size - dataOffset && e->length <= size - dataOffset - e->offset;
    };
    constexpr std::uint64_t kCompressed = 1;
    // Without decompression the divisions are never reached, so the tables' values do not matter
    // and the file passes.
    if (!control || !reset || !content || control->section == kCompressed ||
        reset->section == kCompressed || content->section == kCompressed) {
        return true;
    }
    // The least lengths are the numbers of bytes read from each table below.
    if (!plain(control, 0x18) || !plain(reset, 0x28))
        return false;
    const auto controlBytes = ReadAt(in, dataOffset + control->offset, 0x18);
    const auto resetBytes = ReadAt(in, dataOffset + reset->offset, 0x28);
    if (!controlBytes || !resetBytes || controlBytes->compare(4, 4, "LZXC") != 0)
        return false;
    // In chmlib's own 32-bit arithmetic.
    auto resetInterval = static_cast<std::uint32_t>(Little(*controlBytes, 0x0C, 4));
    auto windowSize = static_cast<std::uint32_t>(Little(*controlBytes, 0x10, 4));
    const auto windowsPerReset = static_cast<std::uint32_t>(Little(*controlBytes, 0x14, 4));
    if (Little(*controlBytes, 0x08, 4) == 2) {
        resetInterval *= 0x8000u;
        windowSize *= 0x8000u;
    }
    // The last term holds for powers of two, since subtracting 1 then flips every bit up to the
    // single set one.
    const bool windowFits =
        windowSize >= 0x8000 && windowSize <= 0x200000 && (windowSize & (windowSize - 1)) == 0;
    // With form 2, a stored interval of 2 and a window of 2 both become 0x10000. Half the window
    // is 0x8000, so the quotient is 2, and with 1 window per reset the product is 2. A product
    // that wraps to 0 is refused like a true 0.
    if (!windowFits || resetInterval < windowSize / 2 || resetInterval % (windowSize / 2) != 0 ||
        static_cast<std::uint32_t>(resetInterval / (windowSize / 2) * windowsPerReset) == 0) {
        return false;
    }
    // The table holds 8 bytes for each block, counted from tableOffset: an entry of 0x38 bytes
    // with its table at 0x28 has room for 2 blocks. tableOffset is compared first so that the
    // subtraction cannot wrap.
    const std::uint64_t blockCount = Little(*resetBytes, 0x04, 4);
    const std::uint64_t tableOffset = Little(*resetBytes, 0x0C, 4);
    const std::uint64_t resetBlock = Little(*resetBytes, 0x20, 8);
    // chmlib keeps pages of decompressed data of this size.
    return resetBlock > 0 && resetBlock <= 0x200000 && tableOffset <= reset->length &&
           blockCount <= (reset->length - tableOffset) / 8;
}

}  // namespace help
