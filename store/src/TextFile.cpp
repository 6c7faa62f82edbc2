#include "TextFile.h"

#include <algorithm>
#include <bit>
#include <cstdint>
#include <cstring>
#include <filesystem>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

#include "KeyBlock.h"
#include "com/ComError.h"
#include "com/Text.h"
#include "store/Section.h"
#include "store/SectionCollection.h"
#include "win/Files.h"
#include "win/Paths.h"

namespace store {

namespace fs = std::filesystem;

bool ReplaceFile(const std::string& path, const std::string& bytes, std::string* why) {
    if (why)
        why->clear();
    if (path.empty())
        return false;
    return win::ReplaceTextFile(win::NativePath(path), bytes, path, why);
}

bool SameFile(const std::string& a, const std::string& b) {
    if (com::SameText(a, b))
        return true;
    std::error_code ec1;
    std::error_code ec2;
    const fs::path pa = fs::weakly_canonical(win::NativePath(a), ec1);
    const fs::path pb = fs::weakly_canonical(win::NativePath(b), ec2);
    return !ec1 && !ec2 && pa == pb;
}

namespace {

// The CRs, ";" and "=" of a block of text, as bits in masks.
struct Marks {
    std::uint64_t cr;
    std::uint64_t semicolon;
    std::uint64_t equals;
};

#if defined(__SSE2__)

// Sixteen bytes a block, one bit a byte.
constexpr std::size_t kBlock = 16;

Marks BlockMarks(const char* at) {
    const __m128i bytes = _mm_loadu_si128(reinterpret_cast<const __m128i*>(at));
    const auto marks = [&](char c) {
        return static_cast<std::uint64_t>(
            static_cast<unsigned>(_mm_movemask_epi8(_mm_cmpeq_epi8(bytes, _mm_set1_epi8(c)))));
    };
    return {marks('\r'), marks(';'), marks('=')};
}

std::size_t Position(std::uint64_t marks) {
    return static_cast<std::size_t>(std::countr_zero(marks));
}

// The bits of the bytes before the first mark; all bits without one.
std::uint64_t Before(std::uint64_t marks) {
    return (marks & -marks) - 1;
}

#else

// Eight bytes a block, each mark the high bit of its byte.
constexpr std::size_t kBlock = 8;

constexpr std::uint64_t kLow7 = 0x7F7F7F7F7F7F7F7Full;

constexpr std::uint64_t EveryByte(char c) {
    return 0x0101010101010101ull * static_cast<unsigned char>(c);
}

// The high bit of each byte of x that is zero, and no other bit.
std::uint64_t ZeroBytes(std::uint64_t x) {
    return ~(((x & kLow7) + kLow7) | x | kLow7);
}

Marks BlockMarks(const char* at) {
    std::uint64_t word;
    std::memcpy(&word, at, 8);
    if constexpr (std::endian::native == std::endian::big)
        word = __builtin_bswap64(word);
    return {ZeroBytes(word ^ EveryByte('\r')), ZeroBytes(word ^ EveryByte(';')),
            ZeroBytes(word ^ EveryByte('='))};
}

std::size_t Position(std::uint64_t marks) {
    return static_cast<std::size_t>(std::countr_zero(marks)) / 8;
}

std::uint64_t Before(std::uint64_t marks) {
    return ((marks & -marks) >> 7) - 1;
}

#endif

}  // namespace

bool LineReader::Next(std::string_view& line) {
    std::size_t semicolon;
    std::size_t equals;
    return Next(line, semicolon, equals);
}

bool LineReader::Next(std::string_view& line, std::size_t& semicolon, std::size_t& equals) {
    if (pos_ >= text_.size())
        return false;
    constexpr std::size_t npos = std::string_view::npos;
    const char* const from = text_.data() + pos_;
    const std::size_t left = text_.size() - pos_;
    semicolon = equals = npos;
    // One pass finds the CR that ends the line and the marks before it: a block at a time,
    // then byte by byte.
    std::size_t end = npos;
    std::size_t at = 0;
    for (; at + kBlock <= left; at += kBlock) {
        const Marks marks = BlockMarks(from + at);
        const std::uint64_t inLine = Before(marks.cr);
        if (semicolon == npos && (marks.semicolon & inLine))
            semicolon = at + Position(marks.semicolon);
        if (equals == npos && (marks.equals & inLine))
            equals = at + Position(marks.equals);
        if (marks.cr) {
            end = at + Position(marks.cr);
            break;
        }
    }
    for (; end == npos && at < left; ++at) {
        const char c = from[at];
        if (c == '\r') {
            end = at;
        } else if (c == ';' && semicolon == npos) {
            semicolon = at;
        } else if (c == '=' && equals == npos) {
            equals = at;
        }
    }
    if (end == npos) {
        line = text_.substr(pos_);
        pos_ = text_.size();
        return true;
    }
    line = text_.substr(pos_, end);
    pos_ += end + 1;
    if (pos_ < text_.size() && text_[pos_] == '\n')
        ++pos_;
    return true;
}

bool IsSectionHeader(std::string_view line) {
    return line.size() >= 2 && line.front() == '[' && line.back() == ']';
}

bool ReadSections(std::string text, SectionCollection& sections, const SectionRead& each) {
    if (text.empty())
        return false;
    const auto block = std::make_shared<KeyBlock>(std::move(text));
    LineReader lines(block->Text());
    // A section's lines are gathered first, so that its keys are filed into room made once.
    // Each line is read into the end of the list, so that it is never copied; a header or
    // the end of the text is taken off again.
    std::vector<KeyBlock::Line> body;
    const auto next = [&] {
        KeyBlock::Line& line = body.emplace_back();
        return lines.Next(line.text, line.semicolon, line.equals) && !IsSectionHeader(line.text);
    };
    // The lines before the first header, if any, form a section without a name.
    next();
    bool named = IsSectionHeader(body.back().text);
    std::string_view header = body.back().text;
    if (named)
        body.pop_back();
    std::vector<SectionCollection::Named> read;
    NamesSeen seen;
    const auto room = std::make_shared<SectionRoom>();
    // Made once: each copy of it counts a share of the room.
    const SectionRoomAllocator<Section> inRoom(room);
    for (bool more = true; more;) {
        while (next()) {
        }
        // The header of the next section, or an empty line when the text ended.
        const std::string_view nextHeader = body.back().text;
        more = IsSectionHeader(nextHeader);
        body.pop_back();
        auto section = std::allocate_shared<Section>(inRoom, room.get());
        const std::string_view name =
            named ? header.substr(1, header.size() - 2) : std::string_view();
        if (named)
            section->SetName(name);
        section->Keys().Reserve(body.size());
        seen.Clear();
        for (const KeyBlock::Line& held : body)
            KeyBlock::File(block, *section, held, seen);
        body.clear();
        if (each)
            each(*section);
        read.push_back({std::move(section), std::string(name), SectionCollection::NameHash(name)});
        named = true;
        header = nextHeader;
    }
    // A name filed already fails the read.
    return sections.AddNamed(read);
}

bool IsUnread(const UnreadFiles& unread, const std::string& path) {
    return std::any_of(unread.begin(), unread.end(),
                       [&](const std::string& f) { return SameFile(f, path); });
}

bool ReadConfigFile(const std::string& path, SectionCollection& sections, UnreadFiles& unread,
                    std::string* why, const SectionsCheck& check, const SectionRead& each) {
    std::string reason;
    win::FileReadFailure failure = win::FileReadFailure::None;
    std::optional<std::string> text = win::ReadTextFile(win::NativePath(path), &failure);
    // Only a missing or empty file held nothing that saving over it could lose.
    const bool heldNothing = failure == win::FileReadFailure::Missing || (text && text->empty());
    if (!text) {
        reason = win::FileReadFailureText(path, failure);
    } else if (text->starts_with("\xFF\xFE") || text->starts_with("\xFE\xFF")) {
        // Read as bytes, UTF-16 text would be written back broken.
        reason = path + " is in UTF-16; it must be saved as ANSI text.";
    } else if (ReadSections(std::move(*text), sections, each)) {
        if (check)
            reason = check(sections);
        if (reason.empty()) {
            std::erase_if(unread, [&](const std::string& f) { return SameFile(f, path); });
            if (why)
                why->clear();
            return true;
        }
    }
    if (why)
        *why = reason;
    if (!heldNothing && !IsUnread(unread, path))
        unread.push_back(path);
    return false;
}

}  // namespace store
