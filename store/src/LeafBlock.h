// The attribute texts of a whole view, in one block: each leaf list is the name and value
// texts of one item's attribute leaves, in order. View nodes share the block and make
// their value trees from it when asked.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace store {

class LeafBlock {
  public:
    // Opens a new list; leaves added go to it. Answers its number.
    std::uint32_t StartList() {
        starts_.push_back(static_cast<std::uint32_t>(leaves_.size()));
        return static_cast<std::uint32_t>(starts_.size() - 1);
    }
    void AddLeaf(std::string_view name, std::string_view value) {
        leaves_.push_back({Keep(name), static_cast<std::uint32_t>(name.size()), Keep(value),
                           static_cast<std::uint32_t>(value.size())});
    }

    std::size_t LeafCount(std::uint32_t list) const { return End(list) - starts_[list]; }
    std::string_view Name(std::uint32_t list, std::size_t i) const {
        const Leaf& leaf = leaves_[starts_[list] + i];
        return {text_.data() + leaf.nameAt, leaf.nameSize};
    }
    std::string_view Value(std::uint32_t list, std::size_t i) const {
        const Leaf& leaf = leaves_[starts_[list] + i];
        return {text_.data() + leaf.valueAt, leaf.valueSize};
    }

  private:
    struct Leaf {
        std::uint32_t nameAt;
        std::uint32_t nameSize;
        std::uint32_t valueAt;
        std::uint32_t valueSize;
    };
    std::uint32_t Keep(std::string_view text) {
        const auto at = static_cast<std::uint32_t>(text_.size());
        text_.append(text);
        return at;
    }
    std::size_t End(std::uint32_t list) const {
        return list + 1 < starts_.size() ? starts_[list + 1] : leaves_.size();
    }

    std::string text_;
    std::vector<Leaf> leaves_;
    std::vector<std::uint32_t> starts_;
};

}  // namespace store
