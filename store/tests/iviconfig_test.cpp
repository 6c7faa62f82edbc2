/*
 * Checks how the IVI store reads its file into sections and keys, writes them back, guards a file
 * it could not read, and answers questions about kinds, names and the current item. Tests put
 * files on a simulated C: drive, read them through IviConfig and compare the sections or the
 * written text. The store remembers the file it last read or saved, and a save without a path goes
 * there, so the order of reads and saves matters in many tests. Errors are caught by Raised and
 * compared by number, source and description. The last tests follow keys beyond the life of their
 * store and compare whole-file parsing with lines filed singly.
 */
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <random>

#include "StoreTesting.h"
#include "com/HResult.h"
#include "store/IviConfig.h"
#include "store/Section.h"
#include "store/moduleInstCnfg.h"

using store::IviConfig;
using store_testing::Raised;
namespace fs = std::filesystem;

namespace {

const com::HRESULT kReadError = com::Hr(0x80040202u);
const com::HRESULT kWriteError = com::Hr(0x80040203u);

class IviConfigTest : public ::testing::Test {
  protected:
    // The lines before the first header form a section with an empty name, which shows here as "".
    std::vector<std::string> Names(const store::SectionCollection& sections) {
        std::vector<std::string> names;
        for (const auto& s : sections)
            names.push_back(s->Name());
        return names;
    }
    std::vector<std::string> Folder(const std::string& relative) {
        std::vector<std::string> files;
        for (const auto& e : fs::directory_iterator(machine.Root() / "drives/c" / relative)) {
            files.push_back(e.path().filename().string());
        }
        std::sort(files.begin(), files.end());
        return files;
    }

    store_testing::StoreMachine machine;
};

// Gives fixed answers; the path is what the store is expected to report as the current item's
// parent path.
class FakeView : public store::IConfigView {
  public:
    std::string SelectedParentPath() override { return "Instruments\\VInstr->A"; }
    std::string SelectedParentTag() override { return "VInstr->A"; }
    void DisplayNode(const std::string&) override {}
};

}  // namespace

TEST_F(IviConfigTest, ReadsSectionsAsTheHeadersSayAndWritesThemBack) {
    const std::string text =
        ";lead\r\n"
        "[VInstr->A]\r\n"
        "Driver = Driver->D\r\n"
        "[Driver->D] \r\n"       // a blank after "]": a line of VInstr->A
        "[DefaultSetup->S]\r\n"  // no lines
        "[LogicalName->L]\r\n"
        "Description = d\r\n"
        "[Hardware->H]\r\n";  // no lines, at the end
    IviConfig ivi;
    ivi.IniFile(machine.WriteC("cfg/ivi.ini", text));
    EXPECT_EQ(Names(ivi.Sections()), (std::vector<std::string>{"", "VInstr->A", "DefaultSetup->S",
                                                               "LogicalName->L", "Hardware->H"}));
    EXPECT_TRUE(ivi.Sections().Item(1)->IsNotASection());
    // Two lines: "Driver = Driver->D" and "[Driver->D] ", whose trailing blank keeps it from being
    // a header. The lookup ignores letter case.
    EXPECT_EQ(ivi.FindSection("vinstr->a")->Keys().Count(), 2);
    EXPECT_EQ(ivi.FindSection("VInstr->A")->context(), 13);  // typed after reading
    EXPECT_EQ(ivi.FindItem("DefaultSetup->S")->Keys().Count(), 0);
    // The leading section has the name "", yet looking for an empty name finds nothing. It can be
    // reached by position only.
    EXPECT_EQ(ivi.FindSection(""), nullptr);
    EXPECT_FALSE(ivi.IsDirty());

    // Nothing has changed, but the file is still written; every line must come out byte for byte
    // as it was read, the odd blank included.
    ivi.SaveIniFile();
    EXPECT_EQ(machine.ReadC("cfg/ivi.ini"), text);
    EXPECT_EQ(Folder("cfg"), std::vector<std::string>{"ivi.ini"});  // no temporary left

    // A changed line is rendered anew without blanks round "=", hence "Description=new" below,
    // while untouched lines keep their spacing.
    ivi.FindSection("LogicalName->L")->Keys().Item(1)->Value("new");
    EXPECT_TRUE(ivi.IsDirty());
    // Saving under another path moves the store to that file and leaves the first one alone.
    ivi.SaveIniFile("C:\\cfg\\other.ini");
    EXPECT_FALSE(ivi.IsDirty());
    EXPECT_EQ(ivi.IniFile(), "C:\\cfg\\other.ini");
    EXPECT_NE(machine.ReadC("cfg/other.ini").find("Description=new\r\n"), std::string::npos);
    EXPECT_EQ(machine.ReadC("cfg/ivi.ini"), text);

    // Positions start at 1 and the leading comment is item 1, so this marks VInstr->A as modified
    // without changing its text.
    ivi.Sections().Item(2)->SetModified(true);
    ivi.SaveIniFile();  // to the file last saved
    // ";lead" and its line end are seven characters: the nameless section is still written first
    // and without a header.
    EXPECT_EQ(machine.ReadC("cfg/other.ini").substr(0, 7), ";lead\r\n");
}

TEST_F(IviConfigTest, FailedReadsLeaveNothingAndProtectTheFile) {
    // The first and third headers are the same name in different letter case, which makes the
    // whole read fail.
    const std::string twice = "[VInstr->A]\r\nx = 1\r\n[Driver->D]\r\n[vinstr->a]\r\ny = 2\r\n";
    const std::string path = machine.WriteC("cfg/ivi.ini", twice);
    IviConfig ivi;
    // Fills the store first, so that the empty section list after the failed read shows that the
    // old content was dropped.
    ivi.IniFile(machine.WriteC("cfg/good.ini", "[VInstr->B]\r\n"));

    auto e = Raised([&] { ivi.IniFile(path); });
    EXPECT_EQ(e.Number(), kReadError);
    EXPECT_EQ(e.Source(), "IviConfig");
    EXPECT_EQ(e.Description(), "Failed to read IVI configuration information");
    EXPECT_EQ(ivi.Sections().Count(), 0);
    // The failed path becomes the store's file all the same, which is why the save without a path
    // below aims at it.
    EXPECT_EQ(ivi.IniFile(), path);

    // The file still holds configuration the store does not: it is never written over.
    EXPECT_EQ(Raised([&] { ivi.SaveIniFile(); }).Number(), kWriteError);
    // The protected file is recognised in any letter case, so another spelling of the path does
    // not get round the guard.
    EXPECT_EQ(Raised([&] { ivi.SaveIniFile("c:\\CFG\\IVI.INI"); }).Number(), kWriteError);
    EXPECT_EQ(machine.ReadC("cfg/ivi.ini"), twice);
    ivi.SaveIniFile("C:\\cfg\\elsewhere.ini");
    // The failed read left no sections, so the new file is empty. Written to ivi.ini, the same
    // save would have wiped its five lines.
    EXPECT_EQ(machine.ReadC("cfg/elsewhere.ini"), "");
    // The successful save in between moved the store to elsewhere.ini, but the first path stays
    // protected.
    EXPECT_EQ(Raised([&] { ivi.SaveIniFile(path); }).Number(), kWriteError);

    // A missing or empty file held nothing: saving to it is fine.
    for (const std::string& other :
         {machine.WriteC("cfg/empty.ini", ""), std::string("C:\\cfg\\missing.ini")}) {
        EXPECT_EQ(Raised([&] { ivi.IniFile(other); }).Number(), kReadError) << other;
        // Goes to the file whose read just failed, and must not raise. For the second path it
        // creates the file.
        ivi.SaveIniFile();
    }
    EXPECT_TRUE(fs::exists(machine.Root() / "drives/c/cfg/missing.ini"));

    // Once the file reads, it may be written again.
    machine.WriteC("cfg/ivi.ini", "[VInstr->A]\r\n");
    // A successful read of the same path lifts its protection.
    ivi.IniFile(path);
    ivi.SaveIniFile();
}

TEST_F(IviConfigTest, FailedSaveLeavesFileAndStoreAsTheyWere) {
    std::string text = "[VInstr->A]\r\n";
    // The text comes to 3103 bytes: 13 for the header, then 14 to 16 for each line. That is far
    // above the limit of 100 set below, so the write breaks off in the middle.
    for (int i = 0; i < 200; ++i)
        text += "Key" + std::to_string(i) + " = value\r\n";
    const std::string path = machine.WriteC("cfg/ivi.ini", text);
    IviConfig ivi;
    ivi.IniFile(path);
    const auto key = ivi.FindSection("VInstr->A")->Keys().Find("Key7");
    key->Value("changed");

    // The write stops half-way: the process may not make files bigger than 100 bytes.
    rlimit old{};
    ASSERT_EQ(getrlimit(RLIMIT_FSIZE, &old), 0);
    // By default this signal ends the process. Ignored, it lets the write fail with an error that
    // the store can report.
    const auto oldHandler = signal(SIGXFSZ, SIG_IGN);
    rlimit small = old;
    // Only the soft limit is lowered; the hard limit stays, so the process may raise the soft one
    // again afterwards.
    small.rlim_cur = 100;
    ASSERT_EQ(setrlimit(RLIMIT_FSIZE, &small), 0);
    const auto e = Raised([&] { ivi.SaveIniFile("C:\\cfg\\ivi.ini"); });
    // The limit holds for the whole process, so it is lifted straight after the save, before the
    // checks and anything else that writes files.
    setrlimit(RLIMIT_FSIZE, &old);
    signal(SIGXFSZ, oldHandler);

    EXPECT_EQ(e.Number(), kWriteError);
    EXPECT_EQ(e.Description(), "Failed to write IVI configuration information");
    EXPECT_EQ(machine.ReadC("cfg/ivi.ini"), text);
    EXPECT_EQ(Folder("cfg"), std::vector<std::string>{"ivi.ini"});
    EXPECT_TRUE(ivi.IsDirty());
    EXPECT_TRUE(key->IsDirty());
    // The key already has its new value, but its line is the one last read: the line is replaced
    // only when a save succeeds.
    EXPECT_EQ(key->rawData(), "Key7 = value");

    // No folder to write into.
    EXPECT_EQ(Raised([&] { ivi.SaveIniFile("C:\\nowhere\\ivi.ini"); }).Number(), kWriteError);
    EXPECT_EQ(ivi.IniFile(), path);

    // The change survived both failures, so a plain retry writes it.
    ivi.SaveIniFile();
    EXPECT_NE(machine.ReadC("cfg/ivi.ini").find("Key7=changed\r\n"), std::string::npos);
}

TEST_F(IviConfigTest, SavingKeepsPermissionsAndLinks) {
    const std::string path = machine.WriteC("cfg/real.ini", "[VInstr->A]\r\n");
    const fs::path native = machine.Root() / "drives/c/cfg/real.ini";
    // A mode that a newly created file would not normally get, so it shows whether a save carries
    // over the old file's permissions.
    fs::permissions(native, fs::perms(0640));
    fs::create_symlink("real.ini", machine.Root() / "drives/c/cfg/ivi.ini");

    IviConfig ivi;
    ivi.IniFile("C:\\cfg\\ivi.ini");
    ivi.FindSection("VInstr->A")->Rename("VInstr->B");
    ivi.SaveIniFile();
    // The save went through the link to real.ini; had it replaced ivi.ini itself, the link would
    // be gone and real.ini would keep the old name.
    EXPECT_TRUE(fs::is_symlink(machine.Root() / "drives/c/cfg/ivi.ini"));
    EXPECT_EQ(machine.ReadC("cfg/real.ini"), "[VInstr->B]\r\n");
    EXPECT_EQ(fs::status(native).permissions() & fs::perms::all, fs::perms(0640));

    if (geteuid() != 0) {  // the superuser may write anything
        // Replacing a file by renaming another over it needs write permission on the folder only,
        // so the store has to respect the file's own read-only mode.
        fs::permissions(native, fs::perms(0444));
        EXPECT_EQ(Raised([&] { ivi.SaveIniFile(path); }).Number(), kWriteError);
        EXPECT_EQ(machine.ReadC("cfg/real.ini"), "[VInstr->B]\r\n");
    }
}

TEST_F(IviConfigTest, DefaultFile) {
    const std::string text = "[VInstr->A]\r\n";
    machine.WriteC("VXIPNP/winNT/niivi/ivi.ini", text);
    IviConfig ivi;
    EXPECT_TRUE(ivi.IsIVIInstalled());
    // No path was given: the constructor found and read the default file by itself.
    EXPECT_EQ(ivi.IniFile(), "C:\\VXIPNP\\winNT\\niivi\\ivi.ini");
    EXPECT_TRUE(ivi.IsDefaultINIFile());
    EXPECT_TRUE(ivi.IsDefaultINIFile("c:\\vxipnp\\winnt\\niivi\\ivi.ini"));
    EXPECT_FALSE(ivi.IsDefaultINIFile("C:\\other.ini"));
    // Reading another file changes the answer for the current file, but not whether IVI counts as
    // installed.
    ivi.IniFile(machine.WriteC("x.ini", text));
    EXPECT_FALSE(ivi.IsDefaultINIFile());
    EXPECT_TRUE(ivi.IsIVIInstalled());  // fixed when the store was made

    fs::remove(machine.Root() / "drives/c/VXIPNP/winNT/niivi/ivi.ini");
    // A new store looks again and no longer finds the file.
    EXPECT_FALSE(IviConfig().IsIVIInstalled());
}

TEST_F(IviConfigTest, WithoutARootTheFileIsInTheCurrentFolder) {
    // The empty win.ini names no root folder, so the store falls back to a bare "ivi.ini".
    machine.WriteFile("windows/win.ini", "");
    machine.WriteFile("here/ivi.ini", "[VInstr->A]\r\n");
    const fs::path previous = fs::current_path();
    fs::current_path(machine.Root() / "here");
    IviConfig ivi;
    // The relative name is resolved in the constructor, so the old folder can be restored at once;
    // the section found below shows that the file was read by then.
    fs::current_path(previous);
    EXPECT_TRUE(ivi.IsIVIInstalled());
    EXPECT_EQ(ivi.IniFile(), "ivi.ini");
    EXPECT_NE(ivi.FindSection("VInstr->A"), nullptr);
    EXPECT_FALSE(ivi.IsDefaultINIFile());
    // Without a root there is no default file, so not even the name the store uses counts as one.
    EXPECT_FALSE(ivi.IsDefaultINIFile("ivi.ini"));
}

TEST_F(IviConfigTest, ValidatesNewNames) {
    IviConfig ivi;
    ivi.IniFile(machine.WriteC("ivi.ini", "[Driver->D]\r\n"));
    using namespace std::string_literals;
    // Three outcomes: 0x80040208 for a name that is malformed, 0x80040204 for one of another kind
    // than asked, 0x80040207 for one in use in any letter case. The name with a zero character
    // needs the s suffix: as a plain literal it would end at "Driver->a", which is valid.
    const struct {
        std::string name;
        int kind;
        std::uint32_t number;
    } cases[] = {
        {"Driver->", 2, 0x80040208u},         {"VInstr->X", 2, 0x80040204u},
        {"driver->d", 2, 0x80040207u},        {"Driver->E", 1, 0x80040204u},
        {"Driver->a\r\n[x]", 2, 0x80040208u}, {"Driver->a\nb", 2, 0x80040208u},
        {"Driver->a\0b"s, 2, 0x80040208u},    {"Driver->a]b", 2, 0x80040208u},
        {"Driver->[a", 2, 0x80040208u},       {"Other", 0, 0x80040208u},
    };
    for (const auto& c : cases) {
        const auto e = Raised([&] { ivi.ValidateNewSectionName(c.name, c.kind); });
        EXPECT_EQ(e.Number(), com::Hr(c.number)) << c.name;
        EXPECT_EQ(e.Source(), "IviConfig") << c.name;
    }
    // These must not raise. Only the first "->" parts the kind from the own name, so "E->F" is a
    // valid own name.
    ivi.ValidateNewSectionName("Driver->E", 2);
    ivi.ValidateNewSectionName("Driver->E->F", 2);
}

TEST_F(IviConfigTest, SectionsByKind) {
    IviConfig ivi;
    ivi.IniFile(machine.WriteC("ivi.ini",
                               ";x\r\n[LogicalName->L1]\r\n[IviLogicalNames]\r\n[VInstr->A]\r\n"
                               "[LogicalNames->L2]\r\n[Visa->GPIB0::1::INSTR]\r\n"));
    auto visa = std::make_shared<store::VisaConfig>();
    for (const char* name : {"Visa->GPIB0::2::INSTR", "visa->gpib0::1::instr"}) {
        auto s = std::make_shared<store::Section>();
        s->SetName(name);
        // The sections are filed straight into the VISA store, so no VISA file is needed; the
        // second has the name of an IVI section in other letter case.
        visa->VisaSections().Add(s, name);
    }

    // Both spellings, "LogicalName->" and "LogicalNames->", count as the same kind, while the
    // mapping table has a kind of its own.
    EXPECT_EQ(Names(ivi.GetSections(3)),
              (std::vector<std::string>{"LogicalName->L1", "LogicalNames->L2"}));
    EXPECT_EQ(Names(ivi.GetSections(8)), std::vector<std::string>{"IviLogicalNames"});
    EXPECT_EQ(ivi.GetSections(7).Count(), 0);  // only the VISA store's resources
    // The five named sections and the leading comment.
    EXPECT_EQ(ivi.GetSections(0).Count(), 6);

    ivi.VisaConfig(visa);
    EXPECT_EQ(Names(ivi.GetSections(7)),
              (std::vector<std::string>{"Visa->GPIB0::2::INSTR", "visa->gpib0::1::instr"}));
    // The VISA section named like an IVI section is passed over.
    EXPECT_EQ(Names(ivi.GetSections(0)),
              (std::vector<std::string>{"", "LogicalName->L1", "IviLogicalNames", "VInstr->A",
                                        "LogicalNames->L2", "Visa->GPIB0::1::INSTR",
                                        "Visa->GPIB0::2::INSTR"}));
    // Attaching a VISA store widens GetSections but not FindItem, which still looks among the IVI
    // sections alone.
    EXPECT_EQ(ivi.FindItem("Visa->GPIB0::2::INSTR"), nullptr);

    const auto names = ivi.GetSimulationVInstrChoices();
    ASSERT_TRUE(names);
    ASSERT_EQ(names->Count(), 1);
    // Gives the own name without "VInstr->". The instrument is offered although it has no keys at
    // all.
    EXPECT_EQ(names->Item(1), "A");
}

TEST_F(IviConfigTest, ChoicesComeFromTheVisaStore) {
    IviConfig ivi;
    // Without a VISA store attached there is nothing to ask, and error 91 is raised instead of an
    // empty list.
    EXPECT_EQ(Raised([&] { ivi.GetParityChoices(); }).Number(), 91);
    EXPECT_EQ(Raised([&] { ivi.GetResourceChoices(); }).Number(), 91);
    ivi.VisaConfig(std::make_shared<store::VisaConfig>());
    EXPECT_EQ(ivi.GetBaudRateChoices().Count(), 13);
    EXPECT_EQ(ivi.GetFlowControlChoices().Item(1), "Xon/Xoff");
}

TEST_F(IviConfigTest, CurrentItemRemembersTheViewsParentPath) {
    IviConfig ivi;
    ivi.SetCurrentItem("VInstr->A");
    EXPECT_EQ(ivi.CurrentItemName(), "VInstr->A");
    // With no view attached the parent path is empty. The item itself need not exist in the store.
    EXPECT_EQ(ivi.CurrentItemParentPath(), "");

    auto view = std::make_shared<FakeView>();
    ivi.AttachView(view);
    ivi.SetCurrentItem("Driver->D");
    EXPECT_EQ(ivi.CurrentItemName(), "Driver->D");
    EXPECT_EQ(ivi.CurrentItemParentPath(), "Instruments\\VInstr->A");

    view.reset();  // the store does not keep its view alive
    ivi.SetCurrentItem("Driver->E");
    EXPECT_EQ(ivi.CurrentItemParentPath(), "");
}

TEST_F(IviConfigTest, KeysReadOutliveTheirStoreAndMoveToOtherSections) {
    const std::string text =
        "[VInstr->A]\r\n"
        "Description = one      ;first\r\n"
        "Cache = True\r\n"
        "DESCRIPTION = \"two\"\r\n"  // replaces the first line of the name in its place
        "[Driver->D]\r\n"
        "Prefix = p\r\n";
    // Declared outside the block so that they outlive the store and, for the two keys, their
    // section.
    store::KeyPtr description;
    store::KeyPtr cache;
    store::SectionPtr driver;
    {
        IviConfig ivi;
        ivi.IniFile(machine.WriteC("cfg/ivi.ini", text));
        const store::SectionPtr a = ivi.FindSection("VInstr->A");
        driver = ivi.FindSection("Driver->D");
        // Three lines but two keys: a repeated name, whatever its letter case, replaces the
        // earlier line and takes its position.
        ASSERT_EQ(a->Keys().Count(), 2);
        description = a->Keys().Item(1);
        cache = a->Keys().Find("cache");
        EXPECT_EQ(description->rawData(), "DESCRIPTION = \"two\"");
        EXPECT_EQ(description->Name(), "DESCRIPTION");
        EXPECT_EQ(description->Value(), "two");
        // The comment ";first" went with the line that was replaced.
        EXPECT_EQ(description->CommentColumn(), 0);
        EXPECT_EQ(cache->Parent(), a.get());
        // Held name references follow the key's changes.
        const std::string& name = cache->Name();
        const std::string& value = cache->Value();
        // A new raw line changes name, value and comment together, and the section then finds the
        // key under its new name.
        cache->rawData("Spy = 1 ;x");
        EXPECT_EQ(name, "Spy");
        EXPECT_EQ(value, "1");
        EXPECT_EQ(a->Keys().Find("Spy"), cache);
        cache->Value("0");
        EXPECT_EQ(value, "0");
        std::string out;
        cache->Save(out);
        // In "Spy = 1 ;x" the comment starts at column 8. "Spy=0" takes five columns, so three
        // blanks are put in before it.
        EXPECT_EQ(out, "Spy=0   ;x\r\n");  // the comment keeps its column
        EXPECT_EQ(cache->rawData(), "Spy=0   ;x");
        EXPECT_EQ(name, "Spy");
        EXPECT_EQ(cache->Comment(), ";x");
        // Reading another file drops the store's old sections. VInstr->A lives on only because
        // this block still holds a pointer to it.
        ivi.IniFile(machine.WriteC("cfg/other.ini", "[VInstr->B]\r\nCache = False\r\n"));
        EXPECT_EQ(cache->Parent(), a.get());  // the section is still held here
    }
    // The store and the other sections are gone; a section held stays whole, the keys keep
    // their lines and belong to nothing.
    EXPECT_EQ(driver->Name(), "Driver->D");
    EXPECT_EQ(driver->Keys().Item(1)->rawData(), "Prefix = p");
    EXPECT_EQ(driver->Keys().Item(1)->Parent(), driver.get());
    driver.reset();
    // The section ended with the block; it must clear the parent pointer of a key that is still
    // held, or the key would point to freed memory.
    EXPECT_EQ(description->Parent(), nullptr);
    EXPECT_EQ(description->rawData(), "DESCRIPTION = \"two\"");
    EXPECT_EQ(cache->Value(), "0");
    store::Section moved;
    moved.SetName("VInstr->C");
    moved.AddAKey(description);
    // A key without a parent can be filed in a new section. It keeps its line, so the comment and
    // its column move along.
    moved.AddAKey(cache);
    EXPECT_EQ(moved.Keys().Find("description"), description);
    EXPECT_EQ(description->Parent(), &moved);
    description->Value("three");
    std::string out;
    moved.Save(out);
    // The new value keeps the quotes that the old line had.
    EXPECT_EQ(out, "[VInstr->C]\r\nDESCRIPTION=\"three\"\r\nSpy=0   ;x\r\n");
}

TEST_F(IviConfigTest, LinesReadFromAFileParseAsLinesFiledOneByOne) {
    // Lines of the characters that matter to parsing, of lengths around eight-byte steps,
    // a few to a section; the last ends the file without a line end.
    std::mt19937 random(21);
    const std::string alphabet = " ;=\"ab\t[]\n";
    constexpr int kSections = 300;
    constexpr int kLines = 10;
    std::vector<store::Section> filed(kSections);
    std::string text;
    for (int i = 0; i < kSections; ++i) {
        text += "[S" + std::to_string(i) + "]";
        for (int j = 0; j < kLines; ++j) {
            // Lengths run from 0 to 40, which covers lines below, at and above several multiples
            // of eight.
            std::string line(random() % 41, ' ');
            for (char& c : line)
                c = alphabet[random() % alphabet.size()];
            // A header would start a section, an LF first would join the line end before it,
            // and the file's last line is no line when it is empty.
            const bool header = line.size() >= 2 && line.front() == '[' && line.back() == ']';
            // A leading "x" defuses all three: "[a]" becomes "x[a]", which is an ordinary line on
            // both sides of the comparison.
            if (header || line.starts_with('\n') || line.empty())
                line.insert(0, "x");
            filed[static_cast<std::size_t>(i)].AddKeys(line);
            // The line end goes before the line, not after it, so the very last line of the text
            // has none.
            text += "\r\n" + line;
        }
        if (i + 1 < kSections)
            text += "\r\n";
    }
    IviConfig ivi;
    ivi.IniFile(machine.WriteC("cfg/ivi.ini", text));
    ASSERT_EQ(ivi.Sections().Count(), kSections);
    for (int i = 0; i < kSections; ++i) {
        // Item counts from 1, the vector from 0.
        const store::KeyCollection& read = ivi.Sections().Item(i + 1)->Keys();
        const store::KeyCollection& made = filed[static_cast<std::size_t>(i)].Keys();
        // Compared with the other section rather than with kLines, because lines with the same
        // name merge and leave fewer than ten keys.
        ASSERT_EQ(read.Count(), made.Count());
        for (std::int32_t k = 1; k <= read.Count(); ++k) {
            const store::Key& a = *read.Item(k);
            const store::Key& b = *made.Item(k);
            ASSERT_EQ(a.rawData(), b.rawData());
            EXPECT_EQ(a.Name(), b.Name()) << a.rawData();
            EXPECT_EQ(a.Value(), b.Value()) << a.rawData();
            EXPECT_EQ(a.Comment(), b.Comment()) << a.rawData();
            EXPECT_EQ(a.CommentColumn(), b.CommentColumn()) << a.rawData();
            EXPECT_EQ(a.Quoted(), b.Quoted()) << a.rawData();
        }
    }
}
