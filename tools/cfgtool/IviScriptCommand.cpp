// cfgtool ivi-script IN SCRIPT OUT: reads IN as the IVI store reads its file, applies the
// operations of SCRIPT in order and saves to OUT. A script line is an operation's name and
// its arguments, separated by tabs; flags are written True or False. Blank lines and lines
// beginning with "#" are passed over. What an operation answers is printed, one line each.
// VISA items go to the machine's VISA store, when its file can be read; it is not saved.
#include <cstdio>
#include <fstream>
#include <functional>
#include <map>
#include <memory>
#include <string>

#include "Commands.h"
#include "com/ComError.h"
#include "store/IviConfig.h"
#include "store/Key.h"

namespace cfgtool {

namespace {

using store::IviConfig;

// Runs a tab-separated script against one in-memory IVI store. A table maps each operation name to
// its argument count and a callable; the command splits a script line, looks up its first field,
// compares the count and only then runs the callable, which indexes its arguments unchecked.
// Changes pile up in the same store object, so later lines see the effect of earlier ones. OUT is
// saved only after the last line has run; an unknown name, a wrong count or a ComError ends the
// run before that, though lines already printed stay printed.
struct Operation {
    std::size_t arity;
    std::function<void(IviConfig&, const Args&)> run;
};

// Only the exact text "True" gives true; "true", "1" and an empty field all count as False,
// without an error.
bool Flag(const std::string& text) {
    return text == "True";
}

void Print(const std::string& line) {
    std::fputs((line + "\n").c_str(), stdout);
}

// Each arity must be one more than the highest index its lambda reads, since the caller's count
// check is all that guards a[n]. AddNewInstrument, for example, takes 17: texts a[0] to a[7], then
// flags a[8] to a[16]. Operations whose lambda doesn't call Print leave no line in the output.
std::map<std::string, Operation> Operations() {
    using A = const Args&;
    return {
        {"AddNewInstrument",
         {17,
          [](IviConfig& i, A a) {
              Print(i.AddNewInstrument(a[0], a[1], a[2], a[3], a[4], a[5], a[6], a[7], Flag(a[8]),
                                       Flag(a[9]), Flag(a[10]), Flag(a[11]), Flag(a[12]),
                                       Flag(a[13]), Flag(a[14]), Flag(a[15]), Flag(a[16])));
          }}},
        {"AddNewDriver",
         {7, [](IviConfig& i,
                A a) { Print(i.AddNewDriver(a[0], a[1], a[2], a[3], a[4], Flag(a[5]), a[6])); }}},
        {"AddNewDefaultSetup", {1, [](IviConfig& i, A a) { Print(i.AddNewDefaultSetup(a[0])); }}},
        {"AddNewClass", {3, [](IviConfig& i, A a) { Print(i.AddNewClass(a[0], a[1], a[2])); }}},
        {"AddNewHardware",
         {3, [](IviConfig& i, A a) { Print(i.AddNewHardware(a[0], a[1], a[2])); }}},
        {"AddNewVisaResource", {2, [](IviConfig& i, A a) { i.AddNewVisaResource(a[0], a[1]); }}},
        {"AddLogicalNames",
         {3,
          [](IviConfig& i, A a) {
              // The script's fields are const, so the call gets local copies, and these are
              // printed after it, behind the item it answers.
              std::string logicalName = a[1];
              std::string description = a[2];
              const std::string item = i.AddLogicalNames(a[0], logicalName, description);
              Print(item + "\t" + logicalName + "\t" + description);
          }}},
        {"AttachLogicalNames",
         {2, [](IviConfig& i, A a) { Print(i.AttachLogicalNames(a[0], a[1])); }}},
        {"DetachLogicalName", {2, [](IviConfig& i, A a) { i.DetachLogicalName(a[0], a[1]); }}},
        {"RemoveLogicalName", {2, [](IviConfig& i, A a) { i.RemoveLogicalName(a[0], a[1]); }}},
        {"AttachDriver", {2, [](IviConfig& i, A a) { i.AttachDriver(a[0], a[1]); }}},
        {"AttachHardware", {2, [](IviConfig& i, A a) { i.AttachHardware(a[0], a[1]); }}},
        {"AttachDefaultSetup", {2, [](IviConfig& i, A a) { i.AttachDefaultSetup(a[0], a[1]); }}},
        {"DetachDriver", {2, [](IviConfig& i, A a) { i.DetachDriver(a[0], a[1]); }}},
        {"DetachHardware", {2, [](IviConfig& i, A a) { i.DetachHardware(a[0], a[1]); }}},
        {"DetachDefaultSetup", {2, [](IviConfig& i, A a) { i.DetachDefaultSetup(a[0], a[1]); }}},
        {"RemoveInstrument", {1, [](IviConfig& i, A a) { i.RemoveInstrument(a[0]); }}},
        {"RemoveDriver", {1, [](IviConfig& i, A a) { i.RemoveDriver(a[0]); }}},
        {"RemoveDefaultSetup", {1, [](IviConfig& i, A a) { i.RemoveDefaultSetup(a[0]); }}},
        {"RemoveHardware", {1, [](IviConfig& i, A a) { i.RemoveHardware(a[0]); }}},
        {"RemoveSection", {2, [](IviConfig& i, A a) { i.RemoveSection(a[0], Flag(a[1])); }}},
        {"ChangeName", {2, [](IviConfig& i, A a) { i.ChangeName(a[0], a[1]); }}},
        {"ListAllAvailable",
         {1,
          [](IviConfig& i, A a) {
              // Prints one line per name, so an empty list prints nothing at all.
              for (const std::string& name : i.ListAllAvailable(a[0]))
                  Print(name);
          }}},
        {"DetachNode", {2, [](IviConfig& i, A a) { i.DetachNode(a[0], a[1]); }}},
        // The key is given as its line.
        {"AddAttribute",
         {2, [](IviConfig& i, A a) { i.AddAttribute(a[0], std::make_shared<store::Key>(a[1])); }}},
        {"RemoveAttribute", {2, [](IviConfig& i, A a) { i.RemoveAttribute(a[0], a[1]); }}},
        {"ChangeKeyValue", {3, [](IviConfig& i, A a) { i.ChangeKeyValue(a[0], a[1], a[2]); }}},
        {"ReadHardwareRescource",
         {1,
          [](IviConfig& i, A a) {
              std::string resName;
              std::string desc;
              i.ReadHardwareRescource(a[0], resName, desc);
              Print(resName + "\t" + desc);
          }}},
    };
}

// Answers one field more than there are tabs and keeps empty ones: "a", tab, tab, "b" gives "a",
// "" and "b". The result is never empty, which lets the caller take front() without a test.
Args SplitTabs(const std::string& line) {
    Args fields;
    std::size_t from = 0;
    for (;;) {
        const auto tab = line.find('\t', from);
        // For the last field npos is passed as the length, which takes the rest of the line.
        fields.push_back(line.substr(from, tab == std::string::npos ? tab : tab - from));
        if (tab == std::string::npos)
            return fields;
        // After a trailing tab this equals the line's length; substr then gives an empty string,
        // so an empty last argument still counts.
        from = tab + 1;
    }
}

}  // namespace

// Exits with 2 for bad usage, an unreadable script, an unknown operation or a wrong argument
// count, with 1 for a ComError, and with 0 once OUT has been saved.
int IviScriptCommand(const Args& args) {
    if (args.size() != 3) {
        std::fputs("usage: cfgtool ivi-script IN SCRIPT OUT\n", stderr);
        return 2;
    }
    std::ifstream script(args[1], std::ios::binary);
    if (!script) {
        std::fprintf(stderr, "cannot read %s\n", args[1].c_str());
        return 2;
    }
    const auto operations = Operations();
    try {
        IviConfig ivi;
        // An inner try of its own, because the outer handler would end the whole command, even for
        // scripts that use no VISA operation.
        try {
            ivi.VisaConfig(std::make_shared<store::VisaConfig>());
        } catch (const com::ComError&) {
            // No readable VISA file: VISA operations then fail as the store says.
        }
        ivi.IniFile(args[0]);
        std::size_t lineNumber = 0;
        std::string line;
        while (std::getline(script, line)) {
            // Counted before any line is skipped, so that messages give the line's position in the
            // script file, comments and blanks included.
            ++lineNumber;
            // getline leaves the "\r" of a CRLF ending in place. It would stick to the last
            // argument, and a closing "True" would then read as False.
            if (!line.empty() && line.back() == '\r')
                line.pop_back();
            // The empty test must come first, as front() needs at least one character. A line
            // holding just spaces or a tab isn't skipped and ends in the "no operation" error.
            if (line.empty() || line.front() == '#')
                continue;
            Args fields = SplitTabs(line);
            const std::string name = fields.front();
            // With the name gone, a[0] in the table is the first argument and the size can be
            // compared with the arity directly. The name was copied out beforehand because erase
            // shifts the fields.
            fields.erase(fields.begin());
            const auto op = operations.find(name);
            if (op == operations.end()) {
                std::fprintf(stderr, "line %zu: no operation %s\n", lineNumber, name.c_str());
                return 2;
            }
            if (fields.size() != op->second.arity) {
                std::fprintf(stderr, "line %zu: %s takes %zu arguments\n", lineNumber, name.c_str(),
                             op->second.arity);
                return 2;
            }
            op->second.run(ivi, fields);
        }
        ivi.SaveIniFile(args[2]);
    } catch (const com::ComError& e) {
        std::fprintf(stderr, "0x%08X %s\n", static_cast<unsigned>(e.Number()),
                     e.Description().c_str());
        return 1;
    }
    return 0;
}

}  // namespace cfgtool
