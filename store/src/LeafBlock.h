// The attribute texts of a whole view, in one block: each leaf list is the name and value
// texts of one item's attribute leaves, in order. View nodes share the block and make
// their value trees from it when asked.
#pragma once

#include <algorithm>
#include <atomic>
#include <cstdint>
#include <cstring>
#include <memory>
#include <string_view>
#include <vector>

namespace store {

// Texts copied into chunks that never move, so that what they hold is never copied again
// and views of it stay valid as long as the chunks.
class TextChunks {
  public:
    // Copies a and b, b right after a; answers where a starts.
    const char* Keep(std::string_view a, std::string_view b = {}) {
        const std::size_t size = a.size() + b.size();
        if (size > room_)
            NewChunk(size);
        char* at = free_;
        if (!a.empty())
            std::memcpy(at, a.data(), a.size());
        if (!b.empty())
            std::memcpy(at + a.size(), b.data(), b.size());
        free_ += size;
        room_ -= size;
        return at;
    }

  private:
    static constexpr std::size_t kChunk = 64 * 1024;
    void NewChunk(std::size_t atLeast) {
        const std::size_t size = std::max(kChunk, atLeast);
        chunks_.push_back(std::make_unique_for_overwrite<char[]>(size));
        free_ = chunks_.back().get();
        room_ = size;
    }

    std::vector<std::unique_ptr<char[]>> chunks_;
    char* free_ = nullptr;
    std::size_t room_ = 0;
};

class LeafBlock;

// Hands a holder's share of a block back when it goes.
struct LeafRelease {
    void operator()(const LeafBlock* block) const;
};
using LeafHold = std::unique_ptr<const LeafBlock, LeafRelease>;

// Shared by the nodes that show its lists, which hold it by a plain pointer and a share
// counted here (a node keeps no larger handle), and freed with its last holder.
class LeafBlock {
  public:
    // A block with one holder, its maker.
    static LeafBlock* Make() { return new LeafBlock; }
    void Hold() const { holders_.fetch_add(1, std::memory_order_relaxed); }
    void Release() const {
        if (holders_.fetch_sub(1, std::memory_order_acq_rel) == 1)
            delete this;
    }
    LeafBlock(const LeafBlock&) = delete;
    LeafBlock& operator=(const LeafBlock&) = delete;

    // Opens a new list; leaves added go to it. Answers its number.
    std::uint32_t StartList() {
        starts_.push_back(static_cast<std::uint32_t>(leaves_.size()));
        return static_cast<std::uint32_t>(starts_.size() - 1);
    }
    void AddLeaf(std::string_view name, std::string_view value) {
        leaves_.push_back({texts_.Keep(name, value), static_cast<std::uint32_t>(name.size()),
                           static_cast<std::uint32_t>(value.size())});
    }

    std::size_t LeafCount(std::uint32_t list) const { return End(list) - starts_[list]; }
    std::string_view Name(std::uint32_t list, std::size_t i) const {
        const Leaf& leaf = leaves_[starts_[list] + i];
        return {leaf.at, leaf.nameSize};
    }
    std::string_view Value(std::uint32_t list, std::size_t i) const {
        const Leaf& leaf = leaves_[starts_[list] + i];
        return {leaf.at + leaf.nameSize, leaf.valueSize};
    }

  private:
    LeafBlock() = default;
    ~LeafBlock() = default;

    // A leaf's name, and its value right after it.
    struct Leaf {
        const char* at;
        std::uint32_t nameSize;
        std::uint32_t valueSize;
    };
    std::size_t End(std::uint32_t list) const {
        return list + 1 < starts_.size() ? starts_[list + 1] : leaves_.size();
    }

    mutable std::atomic<std::uint32_t> holders_{1};
    TextChunks texts_;
    std::vector<Leaf> leaves_;
    std::vector<std::uint32_t> starts_;
};

inline void LeafRelease::operator()(const LeafBlock* block) const {
    block->Release();
}

}  // namespace store
