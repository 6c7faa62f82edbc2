// The parts of a tree node's tag that the main window's commands read: the type word and
// the own name (split at the first "->"), and the tags of the node's parent and grandparent.
#pragma once

#include <string>
#include <string_view>

#include "store/moduleInstCnfg.h"
#include "ui/Node.h"
#include "win/Text.h"

namespace panel {

inline std::string TypeWordOf(const std::string& itemName) {
    std::string typeWord, ownName;
    store::SplitSectionName(itemName, typeWord, ownName);
    return typeWord;
}

inline std::string_view OwnNameView(std::string_view itemName) {
    const auto arrow = itemName.find("->");
    return arrow == std::string_view::npos ? std::string_view() : itemName.substr(arrow + 2);
}

inline std::string OwnNameOf(std::string_view itemName) {
    return std::string(OwnNameView(itemName));
}

// A node's tag and those above it, read before a command redraws the tree (which drops
// the nodes).
struct NodeTags {
    std::string tag;
    // Upper-cased, as the commands compare it.
    std::string typeWord;
    std::string ownName;
    bool hasParent = false;
    std::string parentTag;
    std::string grandparentTag;

    explicit NodeTags(const ui::Node& node) : tag(node.Tag().ToString()) {
        typeWord = win::UpperAscii(TypeWordOf(tag));
        ownName = OwnNameOf(tag);
        if (const ui::Node* parent = node.Parent()) {
            hasParent = true;
            parentTag = parent->Tag().ToString();
            if (const ui::Node* grandparent = parent->Parent())
                grandparentTag = grandparent->Tag().ToString();
        }
    }
};

}  // namespace panel
