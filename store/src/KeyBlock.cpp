#include "KeyBlock.h"

#include <algorithm>
#include <memory>
#include <new>

#include "store/KeyCollection.h"
#include "store/Section.h"

namespace store {

namespace {

// Chunks grow from a few keys to as many as come from the heap rather than from a mapping
// of their own, which would be mapped and unmapped with each read.
constexpr std::size_t kFirstChunk = 16;
constexpr std::size_t kLargestChunk = 1024;

}  // namespace

KeyBlock::~KeyBlock() {
    std::allocator<Key> room;
    for (const Chunk& chunk : chunks_) {
        std::destroy_n(chunk.keys, chunk.made);
        room.deallocate(chunk.keys, chunk.size);
    }
}

Key& KeyBlock::Free() {
    if (chunks_.empty() || used_ == chunks_.back().size) {
        const std::size_t size =
            chunks_.empty() ? kFirstChunk : std::min(chunks_.back().size * 2, kLargestChunk);
        chunks_.reserve(chunks_.size() + 1);
        chunks_.push_back({std::allocator<Key>().allocate(size), 0, size});
        used_ = 0;
    }
    Chunk& chunk = chunks_.back();
    if (chunk.made == used_) {
        new (chunk.keys + used_) Key();
        ++chunk.made;
    }
    return chunk.keys[used_];
}

void* SectionRoom::Allocate(std::size_t size, std::size_t alignment) {
    constexpr std::size_t kChunk = 64 * 1024;
    std::size_t at = (used_ + alignment - 1) / alignment * alignment;
    if (chunks_.empty() || at + size > size_) {
        const std::size_t chunk = std::max(size + alignment, kChunk);
        chunks_.reserve(chunks_.size() + 1);
        // operator new[] aligns for every fundamental type.
        chunks_.push_back(std::make_unique_for_overwrite<std::byte[]>(chunk));
        size_ = chunk;
        at = 0;
    }
    used_ = at + size;
    return chunks_.back().get() + at;
}

void KeyBlock::File(const std::shared_ptr<KeyBlock>& block, Section& section, const Line& line,
                    NamesSeen& seen) {
    Key& key = block->Free();
    key.Point(line.text, line.semicolon, line.equals);
    KeyCollection& keys = section.Keys();
    // A line without a name is never found; one whose name was not seen is new.
    if (const std::string_view name = key.NameView(); !name.empty()) {
        if (seen.MayHold(name)) {
            if (const std::int32_t existing = keys.IndexOf(name)) {
                // Found without regard to case, so the index needs no news of the name.
                Key& held = *keys.Item(existing);
                held.dirty_ = false;
                held.Point(line.text, line.semicolon, line.equals);
                return;
            }
        }
        seen.Add(name);
    }
    block->Take();
    keys.Add(KeyPtr(block, &key));
    key.Parent(&section);
}

}  // namespace store
