// Helpers shared by the store's tests.
#pragma once

#include <functional>
#include <string>

#include "com/ComError.h"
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

}  // namespace store_testing
