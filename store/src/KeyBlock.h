// The keys of one read and the file text their lines stand in, held in one block: a KeyPtr
// to any of them keeps the whole block, and the block goes in one piece with the last.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "store/Key.h"

namespace store {

class Section;

// The names a section read so far holds, as bits of a cheap hash that ignores case: a name
// whose bit is clear is no name of the section yet, and is not looked for.
class NamesSeen {
  public:
    bool MayHold(std::string_view name) const {
        return bits_[Bit(name) / 64] >> (Bit(name) % 64) & 1;
    }
    void Add(std::string_view name) {
        bits_[Bit(name) / 64] |= std::uint64_t{1} << (Bit(name) % 64);
    }
    void Clear() { bits_[0] = bits_[1] = bits_[2] = bits_[3] = 0; }

  private:
    // name is never empty.
    static unsigned Bit(std::string_view name) {
        const auto folded = [](char c) { return static_cast<unsigned char>(c | 0x20); };
        return (static_cast<unsigned>(name.size()) * 97u + folded(name.front()) * 31u +
                folded(name.back())) &
               255u;
    }
    std::uint64_t bits_[4] = {};
};

class KeyBlock {
  public:
    explicit KeyBlock(std::string text) : text_(std::move(text)) {}
    ~KeyBlock();
    KeyBlock(const KeyBlock&) = delete;
    KeyBlock& operator=(const KeyBlock&) = delete;

    std::string_view Text() const { return text_; }

    // Files a line of Text() into the section as Section::AddKeys does: the later line of a
    // name replaces the earlier one's line in place.
    // seen: the names filed into the section so far.
    static void File(const std::shared_ptr<KeyBlock>& block, Section& section,
                     std::string_view line, NamesSeen& seen);

  private:
    // A key not yet handed out; it stays free until Take.
    Key& Free();
    void Take() { ++used_; }

    // Keys are made in a chunk's room as they are first needed.
    struct Chunk {
        Key* keys;
        std::size_t made;
        std::size_t size;
    };

    std::string text_;
    std::vector<Chunk> chunks_;
    std::size_t used_ = 0;  // keys taken from the last chunk
};

}  // namespace store
