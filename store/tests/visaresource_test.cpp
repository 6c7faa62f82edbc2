/*
 * Checks the operations on single VISA resources: view, change, add, delete and rename. A resource
 * is a group of keys in an interface section that share a number, such as Name0, Alias0 and
 * Enabled0; NumOfResources tells a save how many numbers to write. Views turn stored codes into
 * texts, and ChangeKeyValue turns texts back into codes. The keys in memory, the list from
 * VisaSections and the saved file must agree after each operation. Viewing, changing and deleting
 * match names with case, while adding looks for taken names, and renaming finds its resource,
 * without it.
 */
#include <gtest/gtest.h>

#include <memory>

#include "StoreTesting.h"
#include "com/HResult.h"
#include "store/Section.h"
#include "store/VisaConfig.h"

using store::Section;
using store::VisaConfig;
using store_testing::Raised;

namespace {

// The first number means that a resource already has the name, the second that the name fits no
// known interface or holds characters the file cannot carry.
const com::HRESULT kExistsError = com::Hr(0x80040207u);
const com::HRESULT kInvalidNameError = com::Hr(0x80040208u);

// Number 0 has each serial field set. Number 1 sits on LPT1 and has a stored Parity1, which its
// view must leave out. StopBits is kept in tenths, so 15 stands for 1.5.
const char* const kSerial =
    "[ASRL-RSRC-ALIAS]\r\n"
    "Name0 = ASRL1::INSTR\r\n"
    "Alias0 = port\r\n"
    "Enabled0 = 1\r\n"
    "Static0 = 0\r\n"
    "SystemName0 = \"COM1\"\r\n"
    "BaudRate0 = 9600\r\n"
    "DataBits0 = 8\r\n"
    "Parity0 = 2\r\n"
    "StopBits0 = 15\r\n"
    "FlowCtrl0 = 6\r\n"
    "Name1 = ASRL10::INSTR\r\n"
    "SystemName1 = LPT1\r\n"
    "Parity1 = 0\r\n"
    "NumOfResources = 2\r\n";

class VisaResourceTest : public ::testing::Test {
  protected:
    std::unique_ptr<VisaConfig> Visa(const std::string& text) {
        return std::make_unique<VisaConfig>(machine.WriteC("cfg/visaconf.ini", text));
    }
    std::string Saved(VisaConfig& visa) {
        visa.SaveIniFile();
        return machine.ReadC("cfg/visaconf.ini");
    }
    // The view of a resource as "field=value" texts; "-" when there is none.
    std::vector<std::string> View(const VisaConfig& visa, const std::string& name) {
        // GetVisaResource reports a missing resource by leaving the section unnamed, not by an
        // error.
        Section view;
        visa.GetVisaResource(name, view);
        if (view.IsNotASection())
            return {"-"};
        std::vector<std::string> fields;
        for (const auto& key : view.Keys())
            fields.push_back(key->Name() + "=" + key->Value());
        return fields;
    }
    // Shows a key's line as held in memory, without saving. It can differ from the key's current
    // value, since a renamed resource keeps its old line until the next save, and from the file,
    // since a save can leave keys out. The section name must match exactly, while the key is found
    // without case.
    std::string Stored(const VisaConfig& visa, const std::string& section, const std::string& key) {
        for (const auto& s : visa.Sections()) {
            if (s->Name() == section) {
                const auto found = s->Keys().Find(key);
                return found ? found->rawData() : "-";
            }
        }
        return "no section";
    }

    store_testing::StoreMachine machine;
};

}  // namespace

// The interface decides the fields, not the keys that happen to be stored: TCPIP shows no Static
// and ignores its stray Parity1, and a serial resource on an LPT port ends with SystemName. A
// missing Alias shows as empty, a missing Enabled or Static as False.
TEST_F(VisaResourceTest, ViewShowsTheFieldsOfTheInterfaceAsTexts) {
    auto visa = Visa(std::string(kSerial) +
                     "[GPIB-RSRC-ALIAS]\r\n"
                     "Name0 = GPIB0::5::INSTR\r\n"
                     "Alias0 = \"a;b\"\r\n"  // a value with ";" is shown whole
                     "Enabled0 = x\r\n"      // no number: False
                     "NumOfResources = 1\r\n"
                     "[TCPIP-RSRCS]\r\n"
                     "Alias0 = TCPIP::h::5025::SOCKET\r\n"  // an Alias names no resource
                     "Name1 = TCPIP::h::5025::SOCKET\r\n"
                     "Enabled1 = 1\r\n"
                     "Parity1 = x\r\n"
                     "NumOfResources = 2\r\n");
    EXPECT_EQ(
        View(*visa, "ASRL1::INSTR"),
        (std::vector<std::string>{"Name=ASRL1::INSTR", "Alias=port", "Enabled=True", "Static=False",
                                  "SystemName=COM1", "BaudRate=9600", "DataBits=8", "Parity=Even",
                                  "StopBits=1.5", "FlowCtrl=Hardware"}));
    EXPECT_EQ(View(*visa, "ASRL10::INSTR"),
              (std::vector<std::string>{"Name=ASRL10::INSTR", "Alias=", "Enabled=False",
                                        "Static=False", "SystemName=LPT1"}));
    EXPECT_EQ(View(*visa, "GPIB0::5::INSTR"),
              (std::vector<std::string>{"Name=GPIB0::5::INSTR", "Alias=a;b", "Enabled=False",
                                        "Static=False"}));
    EXPECT_EQ(View(*visa, "TCPIP::h::5025::SOCKET"),
              (std::vector<std::string>{"Name=TCPIP::h::5025::SOCKET", "Alias=", "Enabled=True"}));
    EXPECT_EQ(View(*visa, "asrl1::instr"), std::vector<std::string>{"-"});  // names match with case
    EXPECT_EQ(View(*visa, ""), std::vector<std::string>{"-"});

    Section view;
    visa->GetVisaResource("ASRL1::INSTR", view);
    EXPECT_EQ(view.Name(), "Visa->ASRL1::INSTR");
    EXPECT_EQ(view.context(), 18);
    EXPECT_FALSE(view.IsExpanded());
    const struct {
        const char* key;
        std::int32_t type;
        std::int32_t context;
    } types[] = {{"Name", 1, 38},       {"Alias", 1, 48},    {"Enabled", 3, 50},  {"Static", 3, 51},
                 {"SystemName", 1, 49}, {"BaudRate", 5, 52}, {"DataBits", 4, 53}, {"Parity", 4, 54},
                 {"StopBits", 4, 55},   {"FlowCtrl", 5, 56}};
    // The keys of a view come with type and context set. Filling them must make neither the keys
    // nor the store dirty, or merely looking at a resource would call for a save.
    for (const auto& t : types) {
        const auto key = view.Keys().Find(t.key);
        ASSERT_TRUE(key) << t.key;
        EXPECT_EQ(key->ValueType(), t.type) << t.key;
        EXPECT_EQ(key->context(), t.context) << t.key;
        EXPECT_FALSE(key->IsDirty()) << t.key;
    }
    EXPECT_FALSE(visa->IsDirty());
}

// Parity and FlowCtrl numbers become names, and 4.0 counts as 4; a code without a name, such as 9,
// is shown as stored. StopBits is divided by ten and given one decimal, so 7 becomes 0.7 and -0
// becomes 0.0. Enabled is True for a number equal to 1, blanks around it included; -1 gives False.
TEST_F(VisaResourceTest, StoredCodesAreShownAsTexts) {
    const struct {
        const char* field;
        const char* stored;
        const char* shown;
    } cases[] = {
        {"Parity", "0", "None"},      {"Parity", "1", "Odd"},        {"Parity", "3", "Mark"},
        {"Parity", "4.0", "Space"},   {"Parity", "9", "9"},          {"Parity", "odd", "odd"},
        {"FlowCtrl", "0", "None"},    {"FlowCtrl", "1", "Xon/Xoff"}, {"FlowCtrl", "2", "RTS/CTS"},
        {"FlowCtrl", "4", "DTR/DSR"}, {"FlowCtrl", "5", "5"},        {"StopBits", "10", "1.0"},
        {"StopBits", "20", "2.0"},    {"StopBits", "7", "0.7"},      {"StopBits", "-0", "0.0"},
        {"StopBits", "one", "one"},   {"Enabled", "1", "True"},      {"Enabled", " 1.0 ", "True"},
        {"Enabled", "-1", "False"},   {"Enabled", "", "False"},
    };
    for (const auto& c : cases) {
        // The port has to be a COM one: on an LPT port the view has no Parity, FlowCtrl or
        // StopBits, and the Find below would have no key to give.
        auto visa = Visa(std::string("[ASRL-RSRC-ALIAS]\r\nName0 = ASRL2::INSTR\r\n") +
                         "SystemName0 = COM2\r\n" + c.field + "0 = " + c.stored + "\r\n");
        Section view;
        visa->GetVisaResource("ASRL2::INSTR", view);
        EXPECT_EQ(view.Keys().Find(c.field)->Value(), c.shown) << c.field << " " << c.stored;
    }
}

// Parity and FlowCtrl names match without case, and a number is taken as the code: 7 stays 7 and
// 2.5 becomes 2. StopBits is multiplied by ten, 1.5 to 15, but "two" and 4000 are stored as given.
// For Static, "true" is not "True" and stores 0. The field name counts with case for the
// conversion: "parity" finds the key, yet stores Even as plain text.
TEST_F(VisaResourceTest, ChangeStoresTheCodeOfTheShownText) {
    const struct {
        const char* field;
        const char* text;
        const char* stored;  // the key's line afterwards
    } cases[] = {
        {"Enabled", "False", "Enabled0=0"},
        {"Enabled", "True", "Enabled0=1"},
        {"Static", "true", "Static0=0"},
        {"Parity", "even", "Parity0=2"},
        {"Parity", "SPACE", "Parity0=4"},
        {"Parity", "7", "Parity0=7"},
        {"Parity", "2.5", "Parity0=2"},
        {"parity", "Even", "Parity0=Even"},
        {"StopBits", "1.5", "StopBits0=15"},
        {"StopBits", "1", "StopBits0=10"},
        {"StopBits", "two", "StopBits0=two"},
        {"StopBits", "4000", "StopBits0=4000"},
        {"FlowCtrl", "RTS/CTS", "FlowCtrl0=2"},
        {"FlowCtrl", "dtr/dsr", "FlowCtrl0=4"},
        {"FlowCtrl", "Hardware", "FlowCtrl0=6"},
        {"BaudRate", "14400", "BaudRate0=14400"},
        {"SystemName", "COM3", "SystemName0=\"COM3\""},
    };
    for (const auto& c : cases) {
        auto visa = Visa(kSerial);
        visa->ChangeKeyValue("ASRL1::INSTR", c.field, c.text);
        EXPECT_TRUE(visa->IsDirty()) << c.field << " " << c.text;
        const std::string saved = Saved(*visa);
        // A changed line has no blanks around "=", so the original "Parity0 = 2" cannot pass for
        // the expected "Parity0=2". The line end in the search keeps Enabled0=1 from matching a
        // longer value.
        EXPECT_NE(saved.find(std::string(c.stored) + "\r\n"), std::string::npos)
            << c.field << " " << c.text << "\n"
            << saved;
    }
}

TEST_F(VisaResourceTest, ChangeRefusesBadTextsAndMissingResources) {
    auto visa = Visa(kSerial);
    // "Fast" is neither a known text nor a number, so these two fields raise 13, a type mismatch.
    // StopBits, by contrast, takes such a text as it is.
    for (const char* field : {"Parity", "FlowCtrl"}) {
        EXPECT_EQ(Raised([&] { visa->ChangeKeyValue("ASRL1::INSTR", field, "Fast"); }).Number(),
                  13);
    }
    EXPECT_EQ(Raised([&] { visa->ChangeKeyValue("ASRL1::INSTR", "Alias", "a\nb"); }).Number(), 5);
    // Only a resource that is there is changed, and only through its Name key.
    visa->ChangeKeyValue("ASRL9::INSTR", "Alias", "x");
    // None of these misses raises an error, so a caller learns of them only by looking at the
    // store. An alias such as "port" does not stand for its resource.
    visa->ChangeKeyValue("asrl1::instr", "Alias", "x");
    visa->ChangeKeyValue("port", "Alias", "x");
    visa->ChangeKeyValue("GPIB0::1::INSTR", "Alias", "x");  // no GPIB section
    visa->ChangeKeyValue("ASRL1::INSTR", "Unknown", "x");
    EXPECT_FALSE(visa->IsDirty());
    EXPECT_EQ(Stored(*visa, "ASRL-RSRC-ALIAS", "Alias0"), "Alias0 = port");
}

// Alias0 has no line yet, so one is made under the resource's number and saved behind its last
// line, ahead of the count.
TEST_F(VisaResourceTest, ChangingAFieldTheResourceLacksAddsIt) {
    auto visa =
        Visa("[TCPIP-RSRCS]\r\nName0 = TCPIP::h::INSTR\r\nEnabled0 = 1\r\nNumOfResources = 1\r\n");
    visa->ChangeKeyValue("TCPIP::h::INSTR", "Alias", "bench");
    visa->ChangeKeyValue("TCPIP::h::INSTR", "Static", "True");  // not a field of TCPIP
    EXPECT_EQ(Saved(*visa),
              "[TCPIP-RSRCS]\r\nName0 = TCPIP::h::INSTR\r\nEnabled0 = 1\r\nAlias0=bench\r\n"
              "NumOfResources = 1\r\n\r\n");
    EXPECT_EQ(View(*visa, "TCPIP::h::INSTR")[1], "Alias=bench");
}

TEST_F(VisaResourceTest, AddedSerialResourceGetsItsSectionAndTheLinesOfItsPort) {
    auto visa = Visa("[GPIB-RSRC-ALIAS]\r\nNumOfResources = 0\r\n");
    // Asking for the views here builds an empty list, so the add below has to extend a list that
    // already exists.
    ASSERT_EQ(visa->VisaSections().Count(), 0);
    // The name is filed in capitals. There is no serial section yet, so the add also creates one,
    // behind the GPIB section.
    visa->AddNewVisaResource("asrl1::instr", "port");
    EXPECT_TRUE(visa->IsDirty());
    ASSERT_EQ(visa->VisaSections().Count(), 1);
    EXPECT_EQ(visa->VisaSections().Item(1)->Name(), "Visa->ASRL1::INSTR");
    EXPECT_EQ(visa->VisaSections().Item(1)->Keys().Count(), 10);

    // The port follows from the number in the name: 1 gave COM1, while 10 gives LPT1 and 12 gives
    // LPT3, nine less. A name without a number gets COM0.
    visa->AddNewVisaResource("ASRL10::INSTR", "");
    visa->AddNewVisaResource("ASRL12::INSTR", "");
    visa->AddNewVisaResource("ASRL::INSTR", "");
    // An LPT resource shows five fields, although the save below also writes its serial keys, with
    // 0 as their value.
    EXPECT_EQ(visa->VisaSections().Item("Visa->ASRL10::INSTR")->Keys().Count(), 5);
    EXPECT_EQ(Saved(*visa),
              "[GPIB-RSRC-ALIAS]\r\nNumOfResources = 0\r\n\r\n"
              "[ASRL-RSRC-ALIAS]\r\n"
              "Name0 = ASRL1::INSTR\r\nAlias0 = port\r\nEnabled0 = 1\r\nStatic0 = 1\r\n"
              "SystemName0 = \"COM1\"\r\nBaudRate0 = 9600\r\nDataBits0 = 8\r\nParity0 = 0\r\n"
              "StopBits0 = 10\r\nFlowCtrl0 = 0\r\n"
              "Name1 = ASRL10::INSTR\r\nAlias1 = \r\nEnabled1 = 1\r\nStatic1 = 1\r\n"
              "SystemName1 = \"LPT1\"\r\nBaudRate1 = 0\r\nDataBits1 = 0\r\nParity1 = 0\r\n"
              "StopBits1 = 0\r\nFlowCtrl1 = 0\r\n"
              "Name2 = ASRL12::INSTR\r\nAlias2 = \r\nEnabled2 = 1\r\nStatic2 = 1\r\n"
              "SystemName2 = \"LPT3\"\r\nBaudRate2 = 0\r\nDataBits2 = 0\r\nParity2 = 0\r\n"
              "StopBits2 = 0\r\nFlowCtrl2 = 0\r\n"
              "Name3 = ASRL::INSTR\r\nAlias3 = \r\nEnabled3 = 1\r\nStatic3 = 1\r\n"
              "SystemName3 = \"COM0\"\r\nBaudRate3 = 9600\r\nDataBits3 = 8\r\nParity3 = 0\r\n"
              "StopBits3 = 10\r\nFlowCtrl3 = 0\r\n"
              "NumOfResources=4\r\n\r\n");
    EXPECT_FALSE(visa->IsDirty());
}

// New lines go ahead of NumOfResources in the section of their interface, whatever the order of
// the sections. For TCPIP the alias "meter" is dropped without an error, and the view shows an
// empty Alias.
TEST_F(VisaResourceTest, AddedGpibAndTcpipResourcesHaveTheirLines) {
    auto visa =
        Visa("[TCPIP-RSRCS]\r\nNumOfResources = 0\r\n[GPIB-RSRC-ALIAS]\r\nNumOfResources = 0\r\n");
    visa->AddNewVisaResource("gpib0::5::instr", "scope");
    visa->AddNewVisaResource("TCPIP::10.0.0.2::5025::SOCKET", "meter");  // no Alias line
    EXPECT_EQ(Saved(*visa),
              "[TCPIP-RSRCS]\r\nName0 = TCPIP::10.0.0.2::5025::SOCKET\r\nEnabled0 = 1\r\n"
              "NumOfResources=1\r\n\r\n"
              "[GPIB-RSRC-ALIAS]\r\nName0 = GPIB0::5::INSTR\r\nAlias0 = scope\r\nEnabled0 = 1\r\n"
              "Static0 = 1\r\nNumOfResources=1\r\n\r\n");
    EXPECT_EQ(
        View(*visa, "TCPIP::10.0.0.2::5025::SOCKET"),
        (std::vector<std::string>{"Name=TCPIP::10.0.0.2::5025::SOCKET", "Alias=", "Enabled=True"}));
}

// Taken names are looked for in the other resource sections too: gpib0::7::instr sits under TCPIP
// and still blocks GPIB0::7::INSTR. A ";" would start a comment in the file and a line break could
// start a new section, so names with either are refused.
TEST_F(VisaResourceTest, AddRefusesUnknownAndTakenNamesBeforeAnyChange) {
    const std::string text =
        "[GPIB-RSRC-ALIAS]\r\nName0 = GPIB0::5::INSTR\r\nAlias0 = GPIB0::6::INSTR\r\n"
        "NumOfResources = 1\r\n[TCPIP-RSRCS]\r\nName0 = gpib0::7::instr\r\nNumOfResources = 1\r\n";
    auto visa = Visa(text);
    const struct {
        const char* name;
        com::HRESULT number;
    } cases[] = {
        {"GPIB0::5::INSTR", kExistsError},
        {"gpib0::5::instr", kExistsError},
        {"GPIB0::7::INSTR", kExistsError},  // held in another section
        {"USB0::1::INSTR", kInvalidNameError},
        {"", kInvalidNameError},
        {" GPIB0::8::INSTR", kInvalidNameError},
        {"GPIB0::8::INSTR;x", kInvalidNameError},
        {"GPIB0::8::INSTR\r\n[X]", kInvalidNameError},
        {"ASRL1::INSTR\n", kInvalidNameError},
    };
    for (const auto& c : cases) {
        const auto e = Raised([&] { visa->AddNewVisaResource(c.name, ""); });
        EXPECT_EQ(e.Number(), c.number) << c.name;
        EXPECT_EQ(e.Source(), "VisaConfig") << c.name;
    }
    // The name is fine here and the alias is not. The alias has to be checked before the first
    // line is added, or half a resource would stay behind.
    EXPECT_EQ(Raised([&] { visa->AddNewVisaResource("GPIB0::8::INSTR", "a\r\nb"); }).Number(), 5);
    EXPECT_FALSE(visa->IsDirty());
    EXPECT_EQ(visa->Sections().Count(), 2);

    visa->AddNewVisaResource("GPIB0::6::INSTR", "");  // only an Alias held the name
    EXPECT_EQ(visa->Resources().Count(), 3);
}

// The new number is the larger of the count and one past the highest numbered key. With Name0,
// name3 and a count of 1 that gives 4, and the count becomes 5; going by the count alone, later
// adds would run into number 3. " 2.5 resources" counts as 2, while "many" counts for nothing, so
// there Name0 alone leads to 1.
TEST_F(VisaResourceTest, AddNeverTakesOverTheKeysOfAnotherResource) {
    const struct {
        const char* what;
        const char* section;
        const char* expected;
    } cases[] = {
        {"count below the numbered keys",
         "Name0 = GPIB0::1::INSTR\r\nname3 = GPIB0::3::INSTR\r\nNumOfResources = 1\r\n",
         "Name0 = GPIB0::1::INSTR\r\nName4 = GPIB0::9::INSTR\r\nAlias4 = \r\nEnabled4 = 1\r\n"
         "Static4 = 1\r\nNumOfResources=5\r\n"},
        {"no count",  // one is added, at the end
         "Name0 = GPIB0::1::INSTR\r\n",
         "Name0 = GPIB0::1::INSTR\r\nName1 = GPIB0::9::INSTR\r\nAlias1 = \r\nEnabled1 = 1\r\n"
         "Static1 = 1\r\nNumOfResources=2\r\n"},
        {"count no number", "Name0 = GPIB0::1::INSTR\r\nNumOfResources = many\r\n",
         "Name0 = GPIB0::1::INSTR\r\nName1 = GPIB0::9::INSTR\r\nAlias1 = \r\nEnabled1 = 1\r\n"
         "Static1 = 1\r\nNumOfResources=2\r\n"},
        {"count with a leading number", "NumOfResources =  2.5 resources\r\n",
         "Name2 = GPIB0::9::INSTR\r\nAlias2 = \r\nEnabled2 = 1\r\nStatic2 = 1\r\n"
         "NumOfResources=3\r\n"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        auto visa = Visa(std::string("[GPIB-RSRC-ALIAS]\r\n") + c.section);
        visa->AddNewVisaResource("GPIB0::9::INSTR", "");
        // In the first case name3 is missing from the saved text although 3 is below the new
        // count: a save writes keys in their exact spelling only.
        EXPECT_EQ(Saved(*visa), std::string("[GPIB-RSRC-ALIAS]\r\n") + c.expected + "\r\n");
    }
}

// Removing number 1 moves number 2 down to 1 and lowers the count from 3 to 2, so no gap is left.
// Just the number in the key name changes; quotes and the inline comment move along.
TEST_F(VisaResourceTest, DeleteNumbersTheFollowingResourcesDown) {
    auto visa = Visa(
        "[GPIB-RSRC-ALIAS]\r\n"
        "Name0 = GPIB0::1::INSTR\r\nAlias0 = a\r\n"
        "Name1 = GPIB0::2::INSTR\r\nAlias1 = b\r\nEnabled1 = 1\r\n"
        "Name2 = GPIB0::3::INSTR  ; third\r\nAlias2 = \"c;d\"\r\nenabled2 = 0\r\n"
        "NumOfResources = 3\r\n");
    // The views are built before the delete, so it has to take one out of an existing list and
    // keep the others in order.
    ASSERT_EQ(visa->VisaSections().Count(), 3);
    visa->DeleteVisaResource("GPIB0::2::INSTR");
    EXPECT_TRUE(visa->IsDirty());
    EXPECT_EQ(visa->VisaSections().Count(), 2);
    EXPECT_EQ(visa->VisaSections().Item(2)->Name(), "Visa->GPIB0::3::INSTR");
    const std::string afterDelete =
        "[GPIB-RSRC-ALIAS]\r\n"
        "Name0 = GPIB0::1::INSTR\r\nAlias0 = a\r\n"
        "Name1 = GPIB0::3::INSTR  ; third\r\nAlias1 = \"c;d\"\r\n"
        "NumOfResources=2\r\n\r\n";
    EXPECT_EQ(Saved(*visa), afterDelete);  // enabled2, in small letters, became enabled1
    // The save skipped this key for its small letters but did not remove it from memory.
    EXPECT_EQ(Stored(*visa, "GPIB-RSRC-ALIAS", "Enabled1"), "enabled1 = 0");
    EXPECT_EQ(View(*visa, "GPIB0::3::INSTR")[1], "Alias=c;d");

    // Numbers 0 and 1 are in use and the count is 2, so the new resource becomes number 2. Keys
    // left under that number by the delete would now mix with its own.
    visa->AddNewVisaResource("GPIB0::4::INSTR", "");
    EXPECT_EQ(View(*visa, "GPIB0::3::INSTR"),
              (std::vector<std::string>{"Name=GPIB0::3::INSTR", "Alias=c;d", "Enabled=False",
                                        "Static=False"}));
    EXPECT_EQ(View(*visa, "GPIB0::4::INSTR")[0], "Name=GPIB0::4::INSTR");
    EXPECT_EQ(Stored(*visa, "GPIB-RSRC-ALIAS", "Name2"), "Name2 = GPIB0::4::INSTR");

    // Not there: nothing changes.
    visa->SaveIniFile();
    // The save just before cleared the dirty flag, so the check below answers for these calls
    // alone. They miss by an unknown name, by case, by naming an alias, by an absent section and
    // by an empty name.
    for (const char* name : {"GPIB0::9::INSTR", "gpib0::1::instr", "a", "TCPIP::h::INSTR", ""})
        visa->DeleteVisaResource(name);
    EXPECT_FALSE(visa->IsDirty());
    EXPECT_EQ(visa->Resources().Count(), 3);
}

// With a count of 1, just number 0 is counted. Lowering the count for a resource outside it would
// drop number 0 from the next save. The resource behind still moves down, from Name2 to Name1.
TEST_F(VisaResourceTest, DeleteBeyondTheCountKeepsTheCount) {
    auto visa = Visa(
        "[GPIB-RSRC-ALIAS]\r\nName0 = GPIB0::1::INSTR\r\nName1 = GPIB0::2::INSTR\r\n"
        "Name2 = GPIB0::3::INSTR\r\nNumOfResources = 1\r\n");
    visa->DeleteVisaResource("GPIB0::2::INSTR");
    EXPECT_EQ(Stored(*visa, "GPIB-RSRC-ALIAS", "NumOfResources"), "NumOfResources = 1");
    EXPECT_EQ(Stored(*visa, "GPIB-RSRC-ALIAS", "Name1"), "Name1 = GPIB0::3::INSTR");
    EXPECT_TRUE(visa->IsDirty());
}

// Inside one interface the Name key changes in place, so the number, alias and flags stay. The new
// name is kept as typed, where an add would put it in capitals.
TEST_F(VisaResourceTest, RenameWithinAnInterfaceKeepsTheResourceAndItsView) {
    auto visa = Visa(
        "[GPIB-RSRC-ALIAS]\r\nName0 = GPIB0::5::INSTR\r\nAlias0 = scope\r\nEnabled0 = 1\r\n"
        "Static0 = 1\r\nNumOfResources = 1\r\n");
    ASSERT_EQ(visa->VisaSections().Count(), 1);
    visa->RenameVisaResource("gpib0::5::instr", "gpib0::6::instr");
    // The raw line is the one read from the file; the new value reaches it when the save writes
    // Name0=gpib0::6::instr.
    EXPECT_EQ(Stored(*visa, "GPIB-RSRC-ALIAS", "Name0"), "Name0 = GPIB0::5::INSTR");  // not saved
    EXPECT_EQ(visa->Resources().Item(1).StrItem, "gpib0::6::instr");
    ASSERT_EQ(visa->VisaSections().Count(), 1);
    EXPECT_EQ(visa->VisaSections().Item(1)->Name(), "Visa->gpib0::6::instr");
    EXPECT_EQ(visa->VisaSections().Item(1)->Keys().Find("Alias")->Value(), "scope");

    // The old name is free again.
    visa->AddNewVisaResource("GPIB0::5::INSTR", "");
    EXPECT_EQ(visa->VisaSections().Count(), 2);
    EXPECT_EQ(
        Raised([&] { visa->RenameVisaResource("GPIB0::5::INSTR", "GPIB0::7::INSTR;"); }).Number(),
        kInvalidNameError);
    // As with a delete, renaming what is not there changes nothing and raises nothing.
    visa->RenameVisaResource("TCPIP::x::INSTR", "TCPIP::y::INSTR");  // no such section
    visa->RenameVisaResource("GPIB0::9::INSTR", "GPIB0::8::INSTR");  // no such resource
    EXPECT_EQ(Saved(*visa),
              "[GPIB-RSRC-ALIAS]\r\nName0=gpib0::6::instr\r\nAlias0 = scope\r\nEnabled0 = 1\r\n"
              "Static0 = 1\r\nName1 = GPIB0::5::INSTR\r\nAlias1 = \r\nEnabled1 = 1\r\n"
              "Static1 = 1\r\nNumOfResources=2\r\n\r\n");
    EXPECT_EQ(View(*visa, "gpib0::6::instr")[0], "Name=gpib0::6::instr");
}

// Another interface means another section and other fields, so the new entry gets default values
// and a name in capitals, and the alias "scope" is not carried over.
TEST_F(VisaResourceTest, RenameAcrossInterfacesAddsAnewAndDeletes) {
    auto visa = Visa(
        "[GPIB-RSRC-ALIAS]\r\nName0 = GPIB0::5::INSTR\r\nAlias0 = scope\r\nNumOfResources = 1\r\n"
        "[TCPIP-RSRCS]\r\nName0 = TCPIP::h::INSTR\r\nNumOfResources = 1\r\n");
    // With the views built first, both the add and the delete have to update the list. The renamed
    // resource moves from the front to the end.
    visa->VisaSections();
    visa->RenameVisaResource("GPIB0::5::INSTR", "tcpip::10.0.0.9::5025::socket");
    std::vector<std::string> views;
    for (const auto& view : visa->VisaSections())
        views.push_back(view->Name());
    EXPECT_EQ(views, (std::vector<std::string>{"Visa->TCPIP::h::INSTR",
                                               "Visa->TCPIP::10.0.0.9::5025::SOCKET"}));
    EXPECT_EQ(Saved(*visa),
              "[GPIB-RSRC-ALIAS]\r\nNumOfResources=0\r\n\r\n"
              "[TCPIP-RSRCS]\r\nName0 = TCPIP::h::INSTR\r\n"
              "Name1 = TCPIP::10.0.0.9::5025::SOCKET\r\nEnabled1 = 1\r\nNumOfResources=2\r\n\r\n");

    // An add that fails ends the rename: the old resource stays.
    EXPECT_EQ(Raised([&] { visa->RenameVisaResource("TCPIP::h::INSTR", "GPIB0::X;"); }).Number(),
              kInvalidNameError);
    EXPECT_EQ(Raised([&] { visa->RenameVisaResource("TCPIP::h::INSTR", "USB::1"); }).Number(),
              kInvalidNameError);
    // The order keeps the data: if the delete came first, a refused name would already have cost
    // the old resource.
    EXPECT_EQ(visa->Resources().Count(), 2);
}

TEST_F(VisaResourceTest, ChoiceLists) {
    VisaConfig visa;
    const auto texts = [](const store::TextCollection& collection) {
        std::vector<std::string> list(collection.begin(), collection.end());
        return list;
    };
    EXPECT_EQ(texts(visa.GetBaudRateChoices()),
              (std::vector<std::string>{"110", "300", "1200", "2400", "4800", "9600", "19200",
                                        "38400", "57600", "115200", "230400", "460800", "921600"}));
    EXPECT_EQ(texts(visa.GetDataBitsChoices()),
              (std::vector<std::string>{"4", "5", "6", "7", "8"}));
    // A position in this list is not the stored code: Even comes first but is stored as 2, and
    // None comes third but is stored as 0.
    EXPECT_EQ(texts(visa.GetParityChoices()),
              (std::vector<std::string>{"Even", "Odd", "None", "Mark", "Space"}));
    EXPECT_EQ(texts(visa.GetStopBitsChoices()), (std::vector<std::string>{"1.0", "1.5", "2.0"}));
    // RTS/CTS and DTR/DSR are missing from the choices, although views show them and
    // ChangeKeyValue accepts them.
    EXPECT_EQ(texts(visa.GetFlowControlChoices()),
              (std::vector<std::string>{"Xon/Xoff", "Hardware", "None"}));
    // Without resources the result is an empty list and not null, so a caller can walk it
    // directly.
    ASSERT_TRUE(visa.GetResourceChoices());
    EXPECT_EQ(visa.GetResourceChoices()->Count(), 0);
    visa.AddNewVisaResource("GPIB0::1::INSTR", "");
    visa.AddNewVisaResource("ASRL1::INSTR", "");
    // The names are not sorted: the resource added first comes first, so GPIB0 stands before
    // ASRL1.
    EXPECT_EQ(texts(*visa.GetResourceChoices()),
              (std::vector<std::string>{"GPIB0::1::INSTR", "ASRL1::INSTR"}));
}
