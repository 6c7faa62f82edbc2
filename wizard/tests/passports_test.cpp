/*
 * Checks which VISA passport claims a GPIB board, using a simulated machine rather than the real
 * registry and disk. A test first fills the registry list and the INI files through
 * PassportMachine, then asks the describers, whose answers depend on both: an enabled list entry
 * and an INI section for the board. Labels turns those answers into one line of text per board.
 * The machine has to be set up before the describers are asked and must outlive them.
 */
#include <gtest/gtest.h>

#include "WizardTesting.h"
#include "store/Passport.h"
#include "win/Registry.h"
#include "wizard/CNIGPIBPassport.h"
#include "wizard/CPassports.h"
#include "wizard/CTolvanerLMXPassport.h"

namespace {

using wizard_testing::Raised;

// A machine with NI-VISA's passport list and the two passports' INI files.
class PassportMachine : public testing_support::TestMachine {
  public:
    // The describers' INI path starts from this VXIPNPPATH value, so it must name the same
    // directory that Ini() writes under.
    PassportMachine() { WriteFile("windows/win.ini", "[VXIPNP]\r\nVXIPNPPATH=C:\\VXIPNP\r\n"); }

    // Creating a key that exists opens it, and registry key names ignore case. A second call
    // therefore rewrites the entry: "TnViLmx.dll" with 0 disables the one added as "tnvilmx.dll".
    void AddEntry(const std::string& entry, std::uint32_t enabled) const {
        win::HKEY key = 0;
        win::RegCreateKeyEx(win::HKEY_LOCAL_MACHINE,
                            std::string(store::kPassportListKey) + "\\" + entry, 0,
                            win::KEY_ALL_ACCESS, &key, nullptr);
        // REG_SZ data must include its terminator, so the null is added to the string and counted
        // by size().
        const std::string path = entry + '\0';
        win::RegSetValueEx(key, "LibraryDescription", win::REG_SZ,
                           reinterpret_cast<const win::BYTE*>(path.data()),
                           static_cast<win::DWORD>(path.size()));
        win::RegSetValueEx(key, "LibraryPath", win::REG_SZ,
                           reinterpret_cast<const win::BYTE*>(path.data()),
                           static_cast<win::DWORD>(path.size()));
        win::RegSetValueEx(key, "LibraryEnabled", win::REG_DWORD,
                           reinterpret_cast<const win::BYTE*>(&enabled), sizeof enabled);
        win::RegCloseKey(key);
    }
    void Ini(const std::string& passport, const std::string& text) const {
        WriteFile("drives/c/VXIPNP/winNT/" + passport + "/" + passport + ".ini", text);
    }
};

// The board-list labelling: the first describer that claims a board names it.
std::string Labels(const std::vector<std::string>& boards) {
    // Built on each call, so a test can change the registry or INI files between calls and compare
    // the labels.
    wizard::CPassports passports;
    std::string out;
    for (const std::string& board : boards) {
        out += board;
        for (const auto& describer : passports.NewEnum()) {
            if (describer->IsResourceClaimed(board)) {
                out += " - " + describer->Manufacturer();
                break;
            }
        }
        // Added whether or not a describer matched: an unclaimed board gives its bare name, and an
        // empty name gives an empty line.
        out += "\n";
    }
    return out;
}

TEST(GpibPassports, EachBoardIsLabelledByTheFirstPassportThatServesIt) {
    PassportMachine machine;
    machine.AddEntry("NiVi488.dll", 1);
    machine.AddEntry("tnvilmx.dll", 1);
    machine.AddEntry("TnViInes.dll", 1);
    machine.Ini("TnViLmx",
                "[GPIB0]\r\nMyAddress = 0\r\n[GPIB3]\r\n[GPIB0::5::INSTR]\r\npad = 5\r\n");
    machine.Ini("TnViInes", "[gpib2]\r\nMyAddress = 0\r\n[GPIB3]\r\n");
    // GPIB3 is in both files and takes the ISA or PCI label because that describer is enumerated
    // first. "[gpib2]" serves GPIB2 despite its case, and also GPIB2::7::INSTR, which has no
    // section of its own.
    EXPECT_EQ(Labels({"GPIB0", "GPIB1", "GPIB2", "GPIB3", "GPIB2::7::INSTR", ""}),
              "GPIB0 - Tolvaner Instruments (ISA or PCI)\n"
              "GPIB1\n"
              "GPIB2 - Tolvaner Instruments (PCMCIA)\n"
              "GPIB3 - Tolvaner Instruments (ISA or PCI)\n"
              "GPIB2::7::INSTR - Tolvaner Instruments (PCMCIA)\n"
              "\n");

    // A disabled passport claims nothing, whatever its file lists.
    machine.AddEntry("TnViLmx.dll", 0);
    // GPIB3 falls through to the next describer that lists it; GPIB0 is only in the disabled
    // passport's file, so it loses its label.
    EXPECT_EQ(Labels({"GPIB0", "GPIB3"}), "GPIB0\nGPIB3 - Tolvaner Instruments (PCMCIA)\n");

    // The section list is read whole, however long it is.
    machine.AddEntry("TnViLmx.dll", 1);
    std::string many;
    // Alias100 to Alias159 put 480 characters of names ahead of GPIB1, so a truncated list would
    // lose that board.
    for (int i = 0; i < 60; ++i)
        many += "[Alias" + std::to_string(100 + i) + "]\r\n";
    machine.Ini("TnViLmx", many + "[GPIB1]\r\n");
    EXPECT_EQ(Labels({"GPIB1", "GPIB2"}),
              "GPIB1 - Tolvaner Instruments (ISA or PCI)\nGPIB2 - Tolvaner Instruments (PCMCIA)\n");
}

TEST(GpibPassports, DescribersAndTheirEntries) {
    PassportMachine machine;
    machine.AddEntry("NiVi488.dll", 1);
    wizard::CPassports passports;
    std::vector<std::string> makers;
    for (const auto& describer : passports.NewEnum())
        makers.push_back(describer->Manufacturer());
    // All three appear although only NiVi488.dll is listed: enumeration does not depend on the
    // registry, and its order decides who claims first.
    EXPECT_EQ(makers,
              (std::vector<std::string>{"Tolvaner Instruments (ISA or PCI)",
                                        "Tolvaner Instruments (PCMCIA)", "National Instruments"}));
    // The NI passport is asked, and claims nothing.
    wizard::CNIGPIBPassport ni;
    ni.Initialize();
    ASSERT_NE(ni.Entry(), nullptr);
    EXPECT_FALSE(ni.IsResourceClaimed("GPIB0"));

    // A describer whose passport is not listed claims nothing, even with an INI file
    // that lists the board, and still names its maker.
    machine.Ini("TnViLmx", "[GPIB0]\r\nMyAddress = 0\r\n");
    wizard::CTolvanerLMXPassport lmx;
    lmx.Initialize();
    EXPECT_EQ(lmx.Entry(), nullptr);
    EXPECT_FALSE(lmx.IsResourceClaimed("GPIB0"));
    EXPECT_EQ(lmx.Manufacturer(), "Tolvaner Instruments (ISA or PCI)");
    // The path is available even with a null Entry().
    EXPECT_EQ(lmx.IniFile(), "C:\\VXIPNP\\winNT\\TnViLmx\\TnViLmx.ini");
    // The collection already holds a describer of this type, so adding another must raise an
    // error.
    EXPECT_EQ(Raised([&] { passports.Add(std::make_shared<wizard::CNIGPIBPassport>()); }).Number(),
              457);
}

}  // namespace
