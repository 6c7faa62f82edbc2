/*
 * Plays the bus driver from a FakeScript that the backend and its sessions share by pointer, so a
 * test can steer later calls at any time. Reads, writes and the other bus operations run through
 * UnderLock, which takes the passport's lock, calls the script's hook and may answer the scripted
 * status instead of doing the work. Preparation, the SRQ state and enumeration call the hook
 * directly and take no lock themselves. A device session also remembers its last write, since a
 * later read may echo it.
 */
#include "FakeBackend.h"

#include <algorithm>
#include <cstring>
#include <sstream>

#include "passport/Passport.h"
#include "win/Text.h"

namespace passport::testing {

namespace {

// Runs a board operation the way a backend does: under the lock, with the script's hook.
template <typename F>
ViStatus UnderLock(FakeScript& script, F&& f) {
    // Held until the function returns by whichever path, so the hook and the operation both run
    // with the lock taken.
    PassportLock::Held held(Passport::Current()->Lock());
    if (held.Failed())
        return VI_ERROR_SYSTEM_ERROR;
    // The hook comes before the status is read, so it can still set ioStatus for this same
    // operation.
    if (script.duringOperation)
        script.duringOperation();
    // Only errors replace the work; a positive ioStatus is ignored and the operation's own result
    // is returned.
    if (script.ioStatus < 0)
        return script.ioStatus;
    return f();
}

class FakeInstrSesn : public GpibInstrSesn {
  public:
    explicit FakeInstrSesn(std::shared_ptr<FakeScript> script) : script_(std::move(script)) {}

    ViStatus Write(ViConstBuf buf, ViUInt32 count, ViPUInt32 retCount) override {
        return UnderLock(*script_, [&] {
            // The buffer is taken by its count, not up to a terminator. A write that UnderLock
            // stops never gets here, so the earlier text stays in place for the echo.
            last_.assign(reinterpret_cast<const char*>(buf), count);
            script_->log.push_back("write " + std::to_string(PrimaryAddress()) + " " + last_);
            if (retCount)
                *retCount = count;
            return VI_SUCCESS;
        });
    }

    ViStatus Read(ViBuf buf, ViUInt32 count, ViPUInt32 retCount) override {
        return UnderLock(*script_, [&] {
            script_->log.push_back("read " + std::to_string(PrimaryAddress()));
            std::string answer;
            // A scripted answer goes before the identification and the echo. It is found by
            // primary address alone, so devices at the same address on two interfaces share it.
            if (const auto it = script_->answers.find(PrimaryAddress());
                it != script_->answers.end()) {
                answer = it->second;
            } else if (win::StartsWithText(last_, "*IDN?")) {
                answer =
                    "Tolvaner Instruments,Fake " + std::to_string(PrimaryAddress()) + ",0,1.0\n";
            } else {
                answer = last_;
            }
            // Every read starts at the beginning of the answer; what does not fit is dropped, not
            // kept for the next read.
            const ViUInt32 n = std::min<ViUInt32>(count, static_cast<ViUInt32>(answer.size()));
            std::memcpy(buf, answer.data(), n);
            if (retCount)
                *retCount = n;
            // The count is reported as reached only when something was cut off: for a 6-byte
            // answer, a count of 4 gives VI_SUCCESS_MAX_CNT, but a count of 6 gives VI_SUCCESS.
            return n == count && n < answer.size() ? VI_SUCCESS_MAX_CNT : VI_SUCCESS;
        });
    }

    ViStatus AssertTrigger(ViUInt16) override {
        return UnderLock(*script_, [&] {
            script_->log.push_back("trigger " + std::to_string(PrimaryAddress()));
            return VI_SUCCESS;
        });
    }

    ViStatus ReadSTB(ViPUInt16 status) override {
        return UnderLock(*script_, [&] {
            *status = script_->statusByte;
            return VI_SUCCESS;
        });
    }

    ViStatus Clear() override {
        return UnderLock(*script_, [&] {
            script_->log.push_back("clear " + std::to_string(PrimaryAddress()));
            return VI_SUCCESS;
        });
    }

  protected:
    ViStatus PrepareOpen() override {
        if (script_->duringOperation)
            script_->duringOperation();
        // Logged before the scripted status is returned, so a failed preparation shows up too.
        script_->log.push_back("prepare " + Attributes().Text(VI_ATTR_RSRC_NAME) + " settings " +
                               SettingsSection());
        return script_->prepareStatus;
    }

    bool ProbeDevice() override {
        // The log has the combined address, such as 703, while the lookup below ignores the
        // secondary one.
        script_->log.push_back("probe " + std::to_string(DriverAddress()));
        return script_->devices.count({InterfaceNumber(), PrimaryAddress()}) != 0;
    }

    ViStatus SettingChanged(ViAttr id) override {
        std::ostringstream entry;
        // The attribute goes out in upper-case hex without padding, which is the form a test must
        // search for.
        entry << "setting 0x" << std::hex << std::uppercase << id;
        script_->log.push_back(entry.str());
        return script_->settingStatus;
    }

  private:
    std::shared_ptr<FakeScript> script_;
    std::string last_;
};

class FakeIntfcSesn : public GpibIntfcSesn {
  public:
    explicit FakeIntfcSesn(std::shared_ptr<FakeScript> script) : script_(std::move(script)) {}

    ViStatus GpibSendIFC() override {
        return UnderLock(*script_, [&] {
            script_->log.push_back("ifc " + std::to_string(InterfaceNumber()));
            return VI_SUCCESS;
        });
    }

  protected:
    ViStatus PrepareOpen() override {
        if (script_->duringOperation)
            script_->duringOperation();
        script_->log.push_back("prepare " + Attributes().Text(VI_ATTR_RSRC_NAME));
        return script_->prepareStatus;
    }

    // The state is written even when srqStatus is an error, and ioStatus has no effect here.
    ViStatus ReadSrqState(ViPUInt16 state) override {
        if (script_->duringOperation)
            script_->duringOperation();
        *state = script_->srqState;
        return script_->srqStatus;
    }

  private:
    std::shared_ptr<FakeScript> script_;
};

}  // namespace

FakeScript FakeScript::FromIni(const PassportCfg& cfg) {
    FakeScript script;
    // Each step continues from the interface just handled, and the empty optional after the last
    // one ends the loop.
    for (auto n = cfg.FirstConfiguredInterface(); n; n = cfg.NextConfiguredInterface(*n)) {
        ViChar text[256] = {};
        PpIniString(cfg.IniPath().c_str(), PassportCfg::InterfaceSection(*n).c_str(), "Devices", "",
                    text);
        std::istringstream list(text);
        for (std::string address; std::getline(list, address, ',');) {
            // Empty pieces, as in "5,,7", are skipped because std::stoi throws on them. A piece
            // that does not start with a number still throws.
            if (!address.empty())
                script.devices.insert({*n, std::stoi(address)});
        }
    }
    return script;
}

std::unique_ptr<GpibInstrSesn> FakeBackend::NewInstrSesn() {
    return std::make_unique<FakeInstrSesn>(script_);
}

std::unique_ptr<GpibIntfcSesn> FakeBackend::NewIntfcSesn() {
    return std::make_unique<FakeIntfcSesn>(script_);
}

ViStatus FakeBackend::EnumerateDevices(std::vector<std::string>& names) {
    if (script_->duringOperation)
        script_->duringOperation();
    script_->log.push_back("enumerate");
    // An error returns before any name is added; a positive status comes back together with the
    // full list.
    if (script_->enumerateStatus < 0)
        return script_->enumerateStatus;
    // The set is ordered by interface and then address, so {0, 5} is listed before {1, 7}. Names
    // are appended to whatever the caller's vector holds.
    for (const auto& [n, address] : script_->devices) {
        names.push_back("GPIB" + std::to_string(n) + "::" + std::to_string(address) + "::INSTR");
    }
    return script_->enumerateStatus;
}

}  // namespace passport::testing
