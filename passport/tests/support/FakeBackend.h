// A scripted backend for the framework's tests and the test passport: devices present at
// given addresses, answers to reads, statuses to answer, and a log of what was asked.
#pragma once

#include <functional>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "passport/Backend.h"
#include "passport/GpibInstrSesn.h"
#include "passport/GpibIntfcSesn.h"
#include "passport/PassportCfg.h"

namespace passport::testing {

struct FakeScript {
    // Present devices by interface number and primary address.
    std::set<std::pair<int, int>> devices;
    // Answers to the next operations; VI_SUCCESS lets them do their work.
    ViStatus enumerateStatus = VI_SUCCESS;
    ViStatus prepareStatus = VI_SUCCESS;
    ViStatus ioStatus = VI_SUCCESS;
    ViStatus srqStatus = VI_SUCCESS;
    ViUInt16 srqState = 0;
    ViUInt16 statusByte = 0;
    ViStatus settingStatus = VI_SUCCESS;
    // What a read of a device answers when set; otherwise an identification after "*IDN?"
    // and an echo of the last write after anything else.
    std::map<int, std::string> answers;
    // Calls the backend saw, such as "prepare GPIB0::5::INSTR", "write 5 *IDN?", "read 5".
    std::vector<std::string> log;
    // Runs inside each board operation, with the passport's lock held.
    std::function<void()> duringOperation;

    // The devices listed under "Devices" (comma-separated addresses) of every configured
    // GPIB<n> section.
    static FakeScript FromIni(const PassportCfg& cfg);
};

class FakeBackend : public Backend {
  public:
    explicit FakeBackend(std::shared_ptr<FakeScript> script) : script_(std::move(script)) {}

    std::unique_ptr<GpibInstrSesn> NewInstrSesn() override;
    std::unique_ptr<GpibIntfcSesn> NewIntfcSesn() override;
    ViStatus EnumerateDevices(std::vector<std::string>& names) override;

  private:
    std::shared_ptr<FakeScript> script_;
};

}  // namespace passport::testing
