#include "KeyBlock.h"

#include <algorithm>

#include "store/KeyCollection.h"
#include "store/Section.h"

namespace store {

namespace {

// Keys a chunk holds at most: small enough to come from the heap, not from a mapping of its
// own that is mapped and unmapped with each read.
constexpr std::size_t kChunkKeys = 1024;

}  // namespace

KeyBlock::KeyBlock(std::string text) : text_(std::move(text)) {
    // A line ends at each CR, and a last one may end without.
    left_ = static_cast<std::size_t>(std::count(text_.begin(), text_.end(), '\r')) + 1;
}

Key& KeyBlock::Free() {
    if (chunks_.empty() || used_ == chunkSize_) {
        chunkSize_ = std::min(std::max<std::size_t>(left_, 1), kChunkKeys);
        chunks_.push_back(std::make_unique<Key[]>(chunkSize_));
        used_ = 0;
    }
    return chunks_.back()[used_];
}

void KeyBlock::File(const std::shared_ptr<KeyBlock>& block, Section& section,
                    std::string_view line) {
    Key& key = block->Free();
    key.Point(line);
    KeyCollection& keys = section.Keys();
    if (const std::int32_t existing = keys.IndexOf(key.NameView())) {
        // Found without regard to case, so the index needs no news of the name.
        Key& held = *keys.Item(existing);
        held.dirty_ = false;
        held.Point(line);
        return;
    }
    block->Take();
    if (block->left_)
        --block->left_;
    keys.Add(KeyPtr(block, &key));
    key.Parent(&section);
}

}  // namespace store
