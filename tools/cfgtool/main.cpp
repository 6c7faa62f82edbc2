// cfgtool COMMAND ARGS...: developer tool over the machine folder named by TVIO_ROOT.
#include <cstdio>
#include <functional>
#include <map>
#include <string>

#include "Commands.h"

namespace {

// Dispatches the command line: the first argument selects a function from a table, the remaining
// ones are passed to it, and its answer becomes the process exit code. A missing or unknown
// command prints the usage text to stderr and exits with 2. A new command needs an entry in the
// table and a line in this text.
void Usage() {
    std::fputs(
        "usage: cfgtool reg export ROOTKEY     print a registry root in the hive format\n"
        "       cfgtool reg import FILE        merge a .reg file into the registry\n"
        "       cfgtool ivi-roundtrip IN OUT   read IN as the IVI store does and save it to OUT\n"
        "       cfgtool ivi-script IN SCRIPT OUT\n"
        "                                      apply SCRIPT's operations (one a line, name and\n"
        "                                      arguments tab-separated) to IN, save to OUT\n"
        "       cfgtool visa-roundtrip IN OUT  read IN as the VISA store does and save it to OUT\n"
        "       cfgtool visa-resources IN      list the VISA resources of IN: name, tab, "
        "interface\n"
        "       cfgtool regsvr [-u] LIBRARY... register (unregister) in-process servers\n"
        "       cfgtool view N [--maxlevels M] print view N of the configuration: a node a\n"
        "                                      line, its attributes after it as @name=value\n",
        stderr);
}

}  // namespace

int main(int argc, char** argv) {
    const std::map<std::string, std::function<int(const cfgtool::Args&)>> commands = {
        {"reg", cfgtool::RegCommand},
        {"ivi-roundtrip", cfgtool::IviRoundtripCommand},
        {"ivi-script", cfgtool::IviScriptCommand},
        {"visa-roundtrip", cfgtool::VisaRoundtripCommand},
        {"visa-resources", cfgtool::VisaResourcesCommand},
        {"regsvr", cfgtool::RegsvrCommand},
        {"view", cfgtool::ViewCommand},
    };
    // argc is tested first, so argv[1] is read only when an argument exists; at() below then
    // always finds its key.
    if (argc < 2 || !commands.contains(argv[1])) {
        Usage();
        return 2;
    }
    // Skips the program and command names: "cfgtool view 3" passes just "3", and a bare "cfgtool
    // view" passes an empty list.
    return commands.at(argv[1])(cfgtool::Args(argv + 2, argv + argc));
}
