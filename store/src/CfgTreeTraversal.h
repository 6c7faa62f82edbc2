// What the public iterator forwards to: one way of walking a view tree.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "store/CConfigTree.h"

namespace store {

class CfgTreeTraversal {
  public:
    virtual ~CfgTreeTraversal() = default;
    virtual void Initialize(const CConfigTree::Ptr& tree, std::int32_t traversal) = 0;
    virtual CConfigTree::Ptr currentItem() const = 0;
    virtual CConfigTree::Ptr FirstItem() = 0;
    virtual bool IsDone() const = 0;
    virtual CConfigTree::Ptr NextItem() = 0;
    virtual CConfigTree::Ptr SkipTo(const std::string& name, const std::string& delimiter) = 0;
};

// SkipTo names are matched with the blanks (code 32) around them trimmed; tabs stay.
inline std::string TrimBlanks(std::string_view text) {
    const auto first = text.find_first_not_of(' ');
    if (first == std::string_view::npos)
        return "";
    return std::string(text.substr(first, text.find_last_not_of(' ') - first + 1));
}

}  // namespace store
