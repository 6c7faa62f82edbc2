// The keys of one read and the file text their lines stand in, held in one block: a KeyPtr
// to any of them keeps the whole block, and the block goes in one piece with the last.
#pragma once

#include <cstddef>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "store/Key.h"

namespace store {

class Section;

class KeyBlock {
  public:
    explicit KeyBlock(std::string text);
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

    std::string text_;
    std::vector<std::unique_ptr<Key[]>> chunks_;
    std::size_t chunkSize_ = 0;
    std::size_t used_ = 0;  // in the last chunk
    std::size_t left_ = 0;  // lines of the text no key was taken for yet, at most
};

}  // namespace store
