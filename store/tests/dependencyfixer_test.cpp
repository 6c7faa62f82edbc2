/*
 * Registers a fake COM object under the fixer's class id and checks which calls
 * IviConfig::FixDriverDependencies makes to it, in what order, and that errors from it go no
 * further. Serve installs the fake; until it is called, no fixer is registered. Every fake writes
 * into the fixture's one list of calls.
 */
#include <gtest/gtest.h>

#include "StoreTesting.h"
#include "com/Activation.h"
#include "com/Dispatch.h"
#include "com/Guid.h"
#include "store/IviConfig.h"

namespace {

const char* const kReinstaller = "{5456BD90-073D-11D5-9DF7-00A0C9050977}";

class FakeReinstaller : public com::IDispatch {
  public:
    explicit FakeReinstaller(std::vector<std::string>* calls, bool fail)
        : calls_(calls), fail_(fail) {}
    com::Variant Invoke(const std::string& member, com::InvokeKind,
                        std::vector<com::Variant> positional, std::vector<com::NamedArg>) override {
        // Recorded before the throw, so a refused call is counted as well.
        calls_->push_back(member + "(" + positional.at(0).ToString() + ")");
        if (fail_)
            throw com::ComError(com::E_INVALIDARG, "Reinstaller", "refused");
        return com::Variant(com::S_OK);
    }

  private:
    std::vector<std::string>* calls_;
    bool fail_;
};

class DependencyFixerTest : public ::testing::Test {
  protected:
    // The registered factory holds a pointer to this fixture, so it has to be revoked before the
    // members go.
    ~DependencyFixerTest() override { com::RevokeClassObject(com::MakeGuid(kReinstaller)); }

    void Serve(bool fail) {
        com::RegisterClassObject(com::MakeGuid(kReinstaller), com::MakeClassFactory([this, fail] {
                                     return std::make_shared<FakeReinstaller>(&calls, fail);
                                 }));
    }

    store_testing::StoreMachine machine;
    std::vector<std::string> calls;
};

}  // namespace

TEST_F(DependencyFixerTest, SystemFirstThenEveryDriversPrefix) {
    store::IviConfig ivi;
    ivi.FixDriverDependencies();  // no fixer installed: nothing happens
    Serve(false);
    ivi.FixDriverDependencies();
    EXPECT_EQ(calls, std::vector<std::string>{"FixIVIDriverDependencies(TVIOLayer)"});

    calls.clear();
    // Only Driver sections count: the VInstr prefix is passed over, B has none to pass on, and C's
    // is found although its key is in small letters.
    ivi.IniFile(machine.WriteC("ivi.ini",
                               "[Driver->A]\r\nPrefix = pa\r\n[VInstr->X]\r\nPrefix = no\r\n"
                               "[Driver->B]\r\nDescription = no prefix\r\n"
                               "[Driver->C]\r\nprefix = pc\r\n"));
    ivi.FixDriverDependencies();
    EXPECT_EQ(calls, (std::vector<std::string>{"FixIVIDriverDependencies(TVIOLayer)",
                                               "FixIVIDriverDependencies(pa)",
                                               "FixIVIDriverDependencies(pc)"}));
}

TEST_F(DependencyFixerTest, FailuresAreIgnored) {
    Serve(true);
    store::IviConfig ivi;
    ivi.IniFile(machine.WriteC("ivi.ini", "[Driver->A]\r\nPrefix = pa\r\n"));
    EXPECT_NO_THROW(ivi.FixDriverDependencies());
    // One call for TVIOLayer and one for pa: the first refusal does not stop the second call.
    EXPECT_EQ(calls.size(), 2u);
}
