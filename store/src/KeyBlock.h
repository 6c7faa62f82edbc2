// The keys of one read and the file text their lines stand in, held in one block: a KeyPtr
// to any of them keeps the whole block, and the block goes in one piece with the last.
#pragma once

#include <cstddef>
#include <memory>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "store/Key.h"

namespace store {

class Section;

class KeyBlock {
  public:
    explicit KeyBlock(std::string text) : text_(std::move(text)) {}
    ~KeyBlock();
    KeyBlock(const KeyBlock&) = delete;
    KeyBlock& operator=(const KeyBlock&) = delete;

    std::string_view Text() const { return text_; }

    // Files a line of Text() into the section as Section::AddKeys does: the later line of a
    // name replaces the earlier one's line in place.
    static void File(const std::shared_ptr<KeyBlock>& block, Section& section,
                     std::string_view line);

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
