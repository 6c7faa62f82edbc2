/*
 * Checks how a VISA configuration store reads, lists and writes visaconf.ini on a test machine.
 * Reading fills Sections in file order; the resource list, the choices and the views are derived
 * from the numbered Name keys of the resource sections. Saving rebuilds those sections and copies
 * the other ones as they were. Failed reads and saves have their own tests, which check what the
 * store holds afterwards, whether the file is untouched and which file name is kept.
 */
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <memory>

#include "StoreTesting.h"
#include "com/HResult.h"
#include "store/Section.h"
#include "store/VisaConfig.h"
#include "win/Environment.h"

using store::VisaConfig;
using store_testing::Raised;
namespace fs = std::filesystem;

namespace {

// Different causes share one number: a missing, an empty and an inconsistent file each raise
// kReadError, so a caller cannot tell them apart by it.
const com::HRESULT kReadError = com::Hr(0x80040202u);
const com::HRESULT kWriteError = com::Hr(0x80040203u);

class VisaConfigTest : public ::testing::Test {
  protected:
    // A store reading C:\cfg\visaconf.ini with this text.
    std::unique_ptr<VisaConfig> Visa(const std::string& text) {
        return std::make_unique<VisaConfig>(machine.WriteC("cfg/visaconf.ini", text));
    }
    // Reads back a fixed path, so it fits only while the store's file is still the one Visa wrote.
    std::string Saved(VisaConfig& visa) {
        visa.SaveIniFile();
        return machine.ReadC("cfg/visaconf.ini");
    }
    // Joins each name with its associated text, as in "GPIB0::1::INSTR|GPIB", so one comparison
    // covers content and order.
    std::vector<std::string> ResourceList(const VisaConfig& visa) {
        std::vector<std::string> list;
        for (const auto& item : visa.Resources())
            list.push_back(item.StrItem + "|" + item.AssociatedStr);
        return list;
    }

    store_testing::StoreMachine machine;
};

}  // namespace

TEST_F(VisaConfigTest, CreationReadsTheDefaultFileOrNoneWithoutARoot) {
    machine.WriteC(machine.kVisaConf, "[GPIB-RSRC-ALIAS]\r\nName0 = GPIB0::1::INSTR\r\n");
    VisaConfig visa;
    EXPECT_EQ(visa.IniFile(), "C:\\VXIPNP\\winNT\\nivisa\\visaconf.ini");
    EXPECT_EQ(visa.Resources().Count(), 1);

    // No operating-system folder, then no root: an empty store without a file.
    for (bool noRoot : {false, true}) {
        // The second round has to undo the platform set by the first; otherwise it would fail for
        // the same cause again and say nothing about the missing root.
        if (noRoot) {
            win::ResetPlatformIdForTesting();
            machine.WriteFile("windows/win.ini", "");
        } else {
            win::SetPlatformIdForTesting(3);
        }
        VisaConfig empty;
        EXPECT_EQ(empty.IniFile(), "");
        EXPECT_EQ(empty.Sections().Count(), 0);
        EXPECT_EQ(empty.Resources().Count(), 0);
        EXPECT_FALSE(empty.IsDirty());
        EXPECT_EQ(Raised([&] { empty.SaveIniFile(); }).Number(), kWriteError);
    }
}

TEST_F(VisaConfigTest, AnUnreadableFileMakesNoStore) {
    const struct {
        const char* what;
        const char* text;  // null: no file at all
    } cases[] = {
        {"missing", nullptr},
        {"empty", ""},
        {"a section twice", "[GPIB-RSRC-ALIAS]\r\n[x]\r\n[gpib-rsrc-alias]\r\n"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // Without the removal, the missing case could meet a file that is already in place.
        fs::remove(machine.Root() / "drives/c" / machine.kVisaConf);
        if (c.text)
            machine.WriteC(machine.kVisaConf, c.text);
        const auto e = Raised([] { VisaConfig visa; });
        EXPECT_EQ(e.Number(), kReadError);
        EXPECT_EQ(e.Source(), "VisaConfig");
        EXPECT_EQ(e.Description(), "Failed to read VISA configuration information");
    }
}

TEST_F(VisaConfigTest, AFailedReadLeavesTheStoreEmptyAndTheFileAlone) {
    auto visa = Visa("[GPIB-RSRC-ALIAS]\r\nName0 = GPIB0::1::INSTR\r\nNumOfResources = 1\r\n");
    ASSERT_EQ(visa->VisaSections().Count(), 1);
    const std::string twice = "[A]\r\nk = v\r\n[B]\r\n[a]\r\n";
    // [a] repeats [A] once case is ignored, and it comes after two sections that read well. Those
    // must not stay behind as half a file.
    const std::string bad = machine.WriteC("cfg/bad.ini", twice);
    EXPECT_EQ(Raised([&] { visa->IniFile(bad); }).Number(), kReadError);
    // The new path is taken over although the read failed, and the sections of the earlier file
    // are gone.
    EXPECT_EQ(visa->IniFile(), bad);
    EXPECT_EQ(visa->Sections().Count(), 0);
    EXPECT_EQ(visa->VisaSections().Count(), 0);
    // Saving would replace what could not be read with nothing.
    EXPECT_EQ(Raised([&] { visa->SaveIniFile(); }).Number(), kWriteError);
    EXPECT_EQ(machine.ReadC("cfg/bad.ini"), twice);

    // A file that was missing held nothing: it may be written.
    EXPECT_EQ(Raised([&] { visa->IniFile("C:\\cfg\\new.ini"); }).Number(), kReadError);
    visa->SaveIniFile();
    EXPECT_EQ(machine.ReadC("cfg/new.ini"), "");
}

TEST_F(VisaConfigTest, SectionsAreReadInFileOrderAndTypedWithoutConversion) {
    auto visa = Visa(
        "; lead\r\n"
        "[VISA]\r\n"
        "Enabled = 1\r\n"
        "Parity = 2\r\n"
        "[GPIB-RSRC-ALIAS]\r\n"
        "\r\n"
        "Enabled0 = 1\r\n");
    // The line before the first header lands in a nameless section of its own, hence three
    // sections for two headers.
    const auto& sections = visa->Sections();
    ASSERT_EQ(sections.Count(), 3);
    EXPECT_TRUE(sections.Item(1)->IsNotASection());
    EXPECT_EQ(sections.Item(2)->Name(), "VISA");
    for (const auto& section : sections) {
        EXPECT_EQ(section->context(), 18);
        EXPECT_FALSE(section->IsExpanded());
    }
    // A section of the file keeps its stored values: it is written back.
    const auto enabled = sections.Item(2)->Keys().Find("Enabled");
    EXPECT_EQ(enabled->Value(), "1");
    EXPECT_EQ(enabled->ValueType(), 3);
    EXPECT_EQ(enabled->context(), 50);
    EXPECT_EQ(sections.Item(2)->Keys().Find("Parity")->Value(), "2");
    const auto& gpib = sections.Item(3)->Keys();
    EXPECT_EQ(gpib.Item(1)->ValueType(), 0);
    EXPECT_EQ(gpib.Item(1)->context(), 1);
    EXPECT_EQ(gpib.Item(2)->ValueType(), -1);  // numbered keys are not classified
    EXPECT_EQ(gpib.Item(2)->context(), 38);
    EXPECT_FALSE(visa->IsDirty());
}

// A resource is a key spelled Name plus a plain number, in either case, inside a resource section.
// NumOfResources plays no part: name3 is listed though the count is 1. Name05 fails for its
// leading zero, and quotes around a value are removed.
TEST_F(VisaConfigTest, ResourcesListEveryNameKeyOfTheResourceSections) {
    auto visa = Visa(
        "[gpib-rsrc-alias]\r\n"
        "NumOfResources = 1\r\n"
        "Alias0 = GPIB0::1::INSTR\r\n"  // an Alias is no resource
        "Name0 = GPIB0::1::INSTR\r\n"
        "name3 = GPIB0::3::INSTR\r\n"   // beyond the count and in small letters: listed
        "Name = GPIB0::4::INSTR\r\n"    // no number
        "Name05 = GPIB0::5::INSTR\r\n"  // not a resource number
        "NameX = GPIB0::6::INSTR\r\n"
        "[OTHER]\r\n"
        "Name0 = GPIB0::7::INSTR\r\n"
        "[TCPIP-RSRCS]\r\n"
        "Name0 = \"TCPIP::h::INSTR\"\r\n");
    EXPECT_EQ(ResourceList(*visa),
              (std::vector<std::string>{"GPIB0::1::INSTR|GPIB", "GPIB0::3::INSTR|GPIB",
                                        "TCPIP::h::INSTR|TCPIP"}));
    EXPECT_EQ(visa->Resources().KeyAt(3), "Visa->TCPIP::h::INSTR");
    const auto choices = visa->GetResourceChoices();
    ASSERT_TRUE(choices);
    EXPECT_EQ(choices->Count(), 3);

    // A name twice: the list fails, the choices and the views still hold every name once.
    auto twice = Visa(
        "[GPIB-RSRC-ALIAS]\r\nName0 = GPIB0::1::INSTR\r\nName1 = GPIB0::2::INSTR\r\n"
        "[ASRL-RSRC-ALIAS]\r\nName0 = gpib0::1::instr\r\nName1 = ASRL1::INSTR\r\n");
    // The four Name keys hold three different names, as gpib0::1::instr equals GPIB0::1::INSTR
    // without case. Resources raises 457 on the repeat, while the choices and views skip it and
    // keep the first spelling.
    EXPECT_EQ(Raised([&] { twice->Resources(); }).Number(), 457);
    ASSERT_TRUE(twice->GetResourceChoices());
    EXPECT_EQ(twice->GetResourceChoices()->Count(), 3);
    std::vector<std::string> views;
    for (const auto& view : twice->VisaSections())
        views.push_back(view->Name());
    EXPECT_EQ(views, (std::vector<std::string>{"Visa->GPIB0::1::INSTR", "Visa->GPIB0::2::INSTR",
                                               "Visa->ASRL1::INSTR"}));
}

TEST_F(VisaConfigTest, ViewSectionsAreBuiltOnceAndDroppedByANewRead) {
    auto visa = Visa(
        "[GPIB-RSRC-ALIAS]\r\n"
        "Name0 = GPIB0::1::INSTR\r\nEnabled0 = yes\r\n"  // a bad value hides nothing
        "Name1 = GPIB0::2::INSTR\r\nEnabled1 = 1\r\n"
        "NumOfResources = 2\r\n");
    auto& views = visa->VisaSections();
    ASSERT_EQ(views.Count(), 2);
    EXPECT_EQ(views.Item(1)->Keys().Find("Enabled")->Value(), "False");
    EXPECT_EQ(views.Item(2)->Keys().Find("Enabled")->Value(), "True");
    const auto first = views.Item(1);
    // The same pointer as before shows that a second call hands out the views already built.
    EXPECT_EQ(visa->VisaSections().Item(1), first);
    EXPECT_EQ(views.Item("visa->gpib0::2::instr"), views.Item(2));
    EXPECT_FALSE(visa->IsDirty());  // view sections do not count

    visa->IniFile(machine.WriteC("cfg/other.ini", "[TCPIP-RSRCS]\r\nName0 = TCPIP::h::INSTR\r\n"));
    ASSERT_EQ(visa->VisaSections().Count(), 1);
    EXPECT_EQ(visa->VisaSections().Item(1)->Name(), "Visa->TCPIP::h::INSTR");
}

// [ALIASES] and [MORE] come out as read, down to the inline comment. The resource section is
// rebuilt up to its count: with NumOfResources = 1 just number 0 is written, so Name1, Enabled1
// and the free comment line are left out. A changed key is written as Name0=value and keeps its
// inline comment, and a blank line ends the section.
TEST_F(VisaConfigTest, SaveRewritesResourceSectionsAndKeepsTheRest) {
    const std::string other = "[MORE]\r\n;c\r\nx = 1 ; note\r\n";
    auto visa = Visa(
        "[ALIASES]\r\n"
        "a = GPIB0::1::INSTR\r\n"
        "[TCPIP-RSRCS]\r\n"
        "Name0 = TCPIP::h::INSTR ; kept\r\n"
        "; dropped\r\n"
        "Name1 = TCPIP::g::INSTR\r\n"
        "Enabled1 = 0\r\n"
        "NumOfResources = 1\r\n" +
        other);
    visa->ChangeKeyValue("TCPIP::h::INSTR", "Name", "TCPIP::k::INSTR");
    visa->ChangeKeyValue("TCPIP::g::INSTR", "Enabled", "True");  // beyond the count
    EXPECT_TRUE(visa->IsDirty());
    const std::string expected =
        "[ALIASES]\r\n"
        "a = GPIB0::1::INSTR\r\n"
        "[TCPIP-RSRCS]\r\n"
        "Name0=TCPIP::k::INSTR   ; kept\r\n"
        "NumOfResources = 1\r\n"
        "\r\n" +
        other;
    EXPECT_EQ(Saved(*visa), expected);
    EXPECT_FALSE(visa->IsDirty());  // also the key that was left out counts as saved
    // A second save must give the same text: neither the blank line after the section nor the
    // spacing before the comment may grow.
    EXPECT_EQ(Saved(*visa), expected);

    // Another file, which then is the store's file.
    visa->SaveIniFile("C:\\cfg\\copy.ini");
    EXPECT_EQ(machine.ReadC("cfg/copy.ini"), expected);
    EXPECT_EQ(visa->IniFile(), "C:\\cfg\\copy.ini");
}

// The bad count 1.5e1x stands in the second section, behind a valid and changed first one. If
// saving wrote section by section, the file would already hold half of the new text when the error
// comes.
TEST_F(VisaConfigTest, AFailedSaveLeavesTheFileAndTheStoreAsTheyWere) {
    const std::string text =
        "[GPIB-RSRC-ALIAS]\r\nName0 = GPIB0::1::INSTR\r\nEnabled0 = 1\r\nNumOfResources = 1\r\n"
        "[TCPIP-RSRCS]\r\nName0 = TCPIP::h::INSTR\r\nNumOfResources = 1.5e1x\r\n";
    auto visa = Visa(text);
    visa->ChangeKeyValue("GPIB0::1::INSTR", "Enabled", "False");
    const auto e = Raised([&] { visa->SaveIniFile(); });
    EXPECT_EQ(e.Number(), kWriteError);
    EXPECT_EQ(e.Description(), "Failed to write VISA configuration information");
    EXPECT_EQ(machine.ReadC("cfg/visaconf.ini"), text);
    EXPECT_TRUE(visa->IsDirty());

    // A file that may not be written is left alone too.
    auto good = Visa("[GPIB-RSRC-ALIAS]\r\nName0 = GPIB0::1::INSTR\r\nNumOfResources = 1\r\n");
    good->ChangeKeyValue("GPIB0::1::INSTR", "Name", "GPIB0::2::INSTR");
    const fs::path file = machine.Root() / "drives/c/cfg/visaconf.ini";
    fs::permissions(file, fs::perms::owner_read);
    if (::access(file.c_str(), W_OK) != 0) {  // root may write anyway
        EXPECT_EQ(Raised([&] { good->SaveIniFile(); }).Number(), kWriteError);
        EXPECT_TRUE(good->IsDirty());
    }
    // Write access is given back first, so the next failure comes from the missing folder and not
    // from the file mode.
    fs::permissions(file, fs::perms::owner_all);
    EXPECT_EQ(Raised([&] { good->SaveIniFile("C:\\missing\\dir\\v.ini"); }).Number(), kWriteError);
    // A save to another path that works makes it the store's file; one that fails must leave the
    // old name in place.
    EXPECT_EQ(good->IniFile(), "C:\\cfg\\visaconf.ini");
    EXPECT_TRUE(good->IsDirty());
}
