// Helpers shared by the store's tests.
#pragma once

#include <cstdint>
#include <functional>
#include <string>

#include "com/ComError.h"
#include "store/CConfigTree.h"
#include "testing/TestMachine.h"

namespace store_testing {

inline com::ComError Raised(const std::function<void()>& f) {
    try {
        f();
    } catch (const com::ComError& e) {
        return e;
    }
    return com::ComError(0, "", "nothing raised");
}

// A machine folder whose VXIplug&play root is C:\VXIPNP\, with a VISA configuration file
// that holds no resource (the VISA store cannot be made without a readable file).
class StoreMachine : public testing_support::TestMachine {
  public:
    static constexpr const char* kVisaConf = "VXIPNP/winNT/nivisa/visaconf.ini";
    static constexpr const char* kIviConf = "VXIPNP/winNT/niivi/ivi.ini";
    StoreMachine() {
        WriteFile("windows/win.ini", "[VXIPNP]\r\nVXIPNPPATH=C:\\VXIPNP\r\n");
        WriteC(kVisaConf,
               "[TCPIP-RSRCS]\r\nNumOfResources = 0\r\n\r\n[GPIB-RSRC-ALIAS]\r\n"
               "NumOfResources = 0\r\n\r\n[ASRL-RSRC-ALIAS]\r\nNumOfResources = 0\r\n\r\n");
    }
    // Writes C:\<relative> (with "/" between folders) and answers its Windows path.
    std::string WriteC(const std::string& relative, const std::string& content) const {
        WriteFile("drives/c/" + relative, content);
        return WindowsC(relative);
    }
    std::string ReadC(const std::string& relative) const {
        return ReadFile("drives/c/" + relative);
    }
    static std::string WindowsC(std::string relative) {
        for (char& c : relative) {
            if (c == '/')
                c = '\\';
        }
        return "C:\\" + relative;
    }
};

// A view tree as text: one line per node in pre-order, two blanks of indent per level
// below the root, the node's name; then the leaves of its value tree, two blanks further
// in, as "@name=value".
inline void Dump(const store::CConfigTree& node, std::string& out, std::size_t indent = 0) {
    out += std::string(indent, ' ') + node.Name() + "\n";
    if (const auto values =
            node.Value().IsObject() ? node.Value().ToObjectAs<store::CConfigTree>() : nullptr) {
        for (std::int32_t i = 1; i <= values->ChildCount(); ++i) {
            const auto& leaf = *values->ChildAt(i);
            out += std::string(indent + 2, ' ') + "@" + leaf.Name() + "=" +
                   leaf.Value().ToString() + "\n";
        }
    }
    for (std::int32_t i = 1; i <= node.ChildCount(); ++i)
        Dump(*node.ChildAt(i), out, indent + 2);
}
inline std::string Dump(const store::CConfigTree::Ptr& tree) {
    std::string out;
    if (tree)
        Dump(*tree, out);
    return out;
}

}  // namespace store_testing
