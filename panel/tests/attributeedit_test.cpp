// Editing one attribute from the main window's list: the choices each attribute calls for,
// and what the edit carries on to the IVI and VISA stores.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "AttributeTesting.h"
#include "store/Section.h"
#include "store/VisaConfig.h"
#include "ui/Node.h"

namespace {

using attribute_testing::Entries;
using Mode = panel::frmKeyEdit::EditMode;

using AttributeEditTest = attribute_testing::AttributeFixture;

// The shown fields of a VISA resource.
std::string VisaField(const store::VisaConfig& visa, const std::string& resource,
                      const std::string& field) {
    // GetVisaResource fills the section it is handed, so each call reads the store afresh and sees
    // an edit just made. A field the resource lacks comes back as "(none)", which keeps it apart
    // from an empty value.
    store::Section fields;
    visa.GetVisaResource(resource, fields);
    const store::KeyPtr key = fields.Keys().Find(field);
    return key ? key->Value() : "(none)";
}

// Each table row selects an item, opens the editor by a double click and lets the modal script
// note the mode, the choices and the shown value before it cancels. Nothing is confirmed, so the
// rows stay independent of each other and the stores can be checked once at the end.
TEST_F(AttributeEditTest, EachAttributeGetsItsChoices) {
    // The two presets cover both sides of the reference rule: "VInstr->Dmm" shows as "Dmm", while
    // "Driver->tvscope" is no instrument and shows as an empty text, with the same choices.
    Preset("VInstr->Scope", "SimulationVInstr", "VInstr->Dmm");
    Preset("Class->IviScope", "SimulationVInstr", "Driver->tvscope");
    const std::vector<std::string> instruments = {"Scope", "Dmm"};
    const struct {
        std::int32_t kind;
        const char* item;
        const char* key;
        Mode mode;
        std::vector<std::string> entries;
        const char* shown;
    } rows[] = {
        // An instrument reference is edited by its own name; one of another kind shows empty.
        {1, "VInstr->Scope", "SimulationVInstr", Mode::OpenList, instruments, "Dmm"},
        {6, "Class->IviScope", "SimulationVInstr", Mode::OpenList, instruments, ""},
        {4,
         "Hardware->ScopeGpib",
         "ResourceDesc",
         Mode::OpenList,
         {"GPIB0::7::INSTR", "ASRL1::INSTR", "TCPIP::10.0.0.5::5025::SOCKET"},
         "GPIB0::7::INSTR"},
        {7,
         "Visa->ASRL1::INSTR",
         "BaudRate",
         Mode::OpenList,
         {"110", "300", "1200", "2400", "4800", "9600", "19200", "38400", "57600", "115200",
          "230400", "460800", "921600"},
         "9600"},
        {7, "Visa->ASRL1::INSTR", "DataBits", Mode::ClosedList, {"4", "5", "6", "7", "8"}, "8"},
        {7,
         "Visa->ASRL1::INSTR",
         "Parity",
         Mode::ClosedList,
         {"Even", "Odd", "None", "Mark", "Space"},
         "None"},
        {7, "Visa->ASRL1::INSTR", "StopBits", Mode::ClosedList, {"1.0", "1.5", "2.0"}, "1.0"},
        {7,
         "Visa->ASRL1::INSTR",
         "FlowCtrl",
         Mode::OpenList,
         {"Xon/Xoff", "Hardware", "None"},
         "None"},
        {7, "Visa->ASRL1::INSTR", "Enabled", Mode::TrueFalse, {"True", "False"}, "True"},
        {1, "VInstr->Scope", "Cache", Mode::TrueFalse, {"True", "False"}, "True"},
        {2,
         "Driver->tvscope",
         "ModulePath",
         Mode::FilePath,
         {},
         "C:\\VXIPNP\\winNT\\bin\\tvscope_32.dll"},
        {2, "Driver->tvscope", "Description", Mode::FreeText, {}, "Oscilloscope driver"},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(std::string(row.item) + " " + row.key);
        Select(row.kind, row.item);
        // These locals start afresh for each row. If no editor opened, shown would stay empty and
        // the modal count after the loop would fall short, even for a row that expects FreeText.
        Mode mode = Mode::FreeText;
        std::vector<std::string> entries;
        std::string shown;
        // The script has to be queued before the double click, because the editor is modal and
        // runs it while DoubleClick is still under way.
        user.OnModal([&](ui::Form& f) {
            auto& editor = Editor(f);
            mode = editor.Mode();
            if (mode == Mode::OpenList || mode == Mode::ClosedList || mode == Mode::TrueFalse) {
                // comboValue is a control array: element 0 is the open list that accepts typed
                // text, element 2 serves both the closed lists and True/False.
                auto combo = f.Get<ui::ComboBox>("comboValue", mode == Mode::OpenList ? 0 : 2);
                entries = Entries(*combo);
                shown = combo->Text();
            } else {
                shown = f.Get<ui::TextBox>("txtValue")->Text();
            }
            Cancel(f);
        });
        user.DoubleClick(Row(row.key));
        EXPECT_EQ(mode, row.mode);
        EXPECT_EQ(entries, row.entries);
        EXPECT_EQ(shown, row.shown);
    }
    // One editor per table row, so no double click went unanswered or opened a second form.
    EXPECT_EQ(user.ModalForms().size(), std::size(rows));
    // Cancel left the IVI configuration as it was.
    EXPECT_EQ(KeyOf("VInstr->Scope", "SimulationVInstr")->Value(), "VInstr->Dmm");
    // This editor showed an empty text, yet cancelling must not write that emptiness over the
    // stored reference.
    EXPECT_EQ(KeyOf("Class->IviScope", "SimulationVInstr")->Value(), "Driver->tvscope");
    EXPECT_FALSE(Ivi().IsDirty());
    EXPECT_TRUE(user.MessageBoxes().empty());
}

// The editor works on bare names, so OK has to put "VInstr->" back: "Scope" is stored as
// "VInstr->Scope", and a typed "Bench" becomes "VInstr->Bench" although no such instrument is
// listed. An empty value stays empty and gets no type word.
TEST_F(AttributeEditTest, AnInstrumentReferenceGetsItsTypeWordBack) {
    const struct {
        const char* name;
        const char* before;
        const char* choose;  // null: Cancel; "": OK on an empty value
        const char* after;
        bool changed;
    } rows[] = {
        {"chosen", "VInstr->Dmm", "Scope", "VInstr->Scope", true},
        {"typed", "", "Bench", "VInstr->Bench", true},
        {"cancelled", "VInstr->Dmm", nullptr, "VInstr->Dmm", false},
        {"another kind, cancelled", "Driver->tvscope", nullptr, "Driver->tvscope", false},
        {"another kind, confirmed empty", "Driver->tvscope", "", "", true},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        Select(1, "VInstr->Scope");
        // The rows share one key, so each starts by setting its own value. The cancelled rows come
        // after changed ones and still expect a key that is not dirty, so the preset must leave
        // the flag cleared as well.
        Preset("VInstr->Scope", "SimulationVInstr", row.before);
        user.OnModal([&](ui::Form& f) {
            // Null has to be handled first, since the code below dereferences choose.
            if (!row.choose) {
                Cancel(f);
                return;
            }
            auto combo = f.Get<ui::ComboBox>("comboValue", 0);
            // A listed name is picked as the user would pick it, any other is typed. The test for
            // an empty string sends "" to TypeText whatever FindText answers for it.
            if (combo->FindText(row.choose) >= 0 && *row.choose) {
                user.Select(*combo, row.choose);
            } else {
                combo->TypeText(row.choose);
            }
            Ok(f);
        });
        user.DoubleClick(Row("SimulationVInstr"));
        const store::KeyPtr key = KeyOf("VInstr->Scope", "SimulationVInstr");
        EXPECT_EQ(key->Value(), row.after);
        // The dirty flag tells a confirmed edit from a cancelled one, also where the text alone
        // would not show which path was taken.
        EXPECT_EQ(key->IsDirty(), row.changed);
        EXPECT_EQ(RowValue("SimulationVInstr"), row.after);
    }
}

// DriverVersion follows from Prefix: with "tvscope" it is 1.5, and after the edit to "tvdmm" it
// must be 2.0, both in the store's key and in the list's row.
TEST_F(AttributeEditTest, ANewPrefixDerivesTheDriverVersionAgain) {
    Select(2, "Driver->tvscope");
    EXPECT_EQ(RowValue("DriverVersion"), "1.5");
    // A derived value opens no editor.
    user.DoubleClick(Row("DriverVersion"));
    // Checked before the next edit, while the list of modal forms must still be empty.
    EXPECT_TRUE(user.ModalForms().empty());

    user.OnModal([&](ui::Form& f) {
        user.Type(*f.Get<ui::TextBox>("txtValue"), "tvdmm");
        Ok(f);
    });
    user.DoubleClick(Row("Prefix"));
    EXPECT_EQ(KeyOf("Driver->tvscope", "Prefix")->Value(), "tvdmm");
    EXPECT_EQ(KeyOf("Driver->tvscope", "DriverVersion")->Value(), "2.0");
    EXPECT_EQ(RowValue("Prefix"), "tvdmm");
    EXPECT_EQ(RowValue("DriverVersion"), "2.0");
    EXPECT_TRUE(Ivi().IsDirty());
}

// Three edits of the same attribute run in turn: a cancelled one, a confirmed new resource and a
// confirmed existing one. The later counts build on the earlier ones, so the order matters.
TEST_F(AttributeEditTest, AConfirmedResourceDescriptionAddsItsVisaResource) {
    store::VisaConfig& visa = *window->VisaStore();
    // A lambda rather than a number, so that every check counts the store's resources at that
    // moment.
    const auto resources = [&] { return visa.Resources().Count(); };
    const std::int32_t before = resources();

    // Cancel adds nothing.
    Select(4, "Hardware->ScopeGpib");
    user.OnModal([&](ui::Form& f) {
        f.Get<ui::ComboBox>("comboValue", 0)->TypeText("GPIB0::9::INSTR");
        Cancel(f);
    });
    user.DoubleClick(Row("ResourceDesc"));
    EXPECT_EQ(resources(), before);
    EXPECT_EQ(KeyOf("Hardware->ScopeGpib", "ResourceDesc")->Value(), "GPIB0::7::INSTR");

    // OK adds the resource, the hardware's description as its alias, and redraws the view,
    // which shows the resource below the hardware.
    user.OnModal([&](ui::Form& f) {
        f.Get<ui::ComboBox>("comboValue", 0)->TypeText("GPIB0::9::INSTR");
        Ok(f);
    });
    user.DoubleClick(Row("ResourceDesc"));
    EXPECT_EQ(resources(), before + 1);
    // The alias is copied from the hardware's Description, which still speaks of address 7
    // although the new resource is at address 9.
    EXPECT_EQ(VisaField(visa, "GPIB0::9::INSTR", "Alias"), "Oscilloscope at GPIB address 7");
    bool drawn = false;
    for (const ui::Node* node : Tree().Nodes().All())
        drawn = drawn || node->Tag().ToString() == "Visa->GPIB0::9::INSTR";
    EXPECT_TRUE(drawn);
    // The redraw replaces the tree's content, yet the hardware item must be selected again
    // afterwards.
    EXPECT_EQ(window->SelectedTreeNode()->Tag().ToString(), "Hardware->ScopeGpib");

    // A resource that exists already is refused by the VISA store, silently.
    user.OnModal([&](ui::Form& f) {
        user.Select(*f.Get<ui::ComboBox>("comboValue", 0), "ASRL1::INSTR");
        Ok(f);
    });
    user.DoubleClick(Row("ResourceDesc"));
    EXPECT_EQ(resources(), before + 1);
    // The refusal concerns only the adding of a resource: the count stays at before + 1, while the
    // hardware still takes the chosen description.
    EXPECT_EQ(KeyOf("Hardware->ScopeGpib", "ResourceDesc")->Value(), "ASRL1::INSTR");
    EXPECT_TRUE(user.MessageBoxes().empty());
}

// Items of kind 7 are VISA resources, so their edits land in the VISA store, and the store has to
// count as dirty after a confirmed one.
TEST_F(AttributeEditTest, AVisaFieldGoesToTheVisaStore) {
    store::VisaConfig& visa = *window->VisaStore();
    Select(7, "Visa->ASRL1::INSTR");
    user.OnModal([&](ui::Form& f) {
        user.Select(*f.Get<ui::ComboBox>("comboValue", 2), "Odd");
        Ok(f);
    });
    user.DoubleClick(Row("Parity"));
    // The field is compared in its shown form, the same text the list's row carries.
    EXPECT_EQ(VisaField(visa, "ASRL1::INSTR", "Parity"), "Odd");
    EXPECT_EQ(RowValue("Parity"), "Odd");
    EXPECT_TRUE(visa.IsDirty());

    // Cancel hands the unchanged value on, which leaves the field as it was.
    user.OnModal([&](ui::Form& f) {
        // BaudRate is an open list, hence element 0 here where Parity used element 2.
        f.Get<ui::ComboBox>("comboValue", 0)->TypeText("300");
        Cancel(f);
    });
    user.DoubleClick(Row("BaudRate"));
    EXPECT_EQ(VisaField(visa, "ASRL1::INSTR", "BaudRate"), "9600");
    EXPECT_EQ(RowValue("BaudRate"), "9600");
}

}  // namespace
