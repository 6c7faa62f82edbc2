// A record of two strings: an item's text (a VISA resource name, a class name) and an
// associated text (such as the interface word "GPIB", "ASRL" or "TCPIP"; empty when unused).
#pragma once

#include <string>

namespace store {

struct StringItem {
    std::string StrItem;
    std::string AssociatedStr;
};

}  // namespace store
