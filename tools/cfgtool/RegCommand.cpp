// cfgtool reg export ROOTKEY | reg import FILE
#include <fstream>
#include <iostream>
#include <sstream>
#include <string>

#include "Commands.h"
#include "win/Registry.h"

namespace cfgtool {

namespace {

// Moves registry data between the registry and text: export prints a whole root to stdout, import
// merges a file's text. Both helpers answer the exit code, 1 with a message on stderr when
// something fails; RegCommand picks one by the first argument and answers 2 for any other form.
int Export(const std::string& rootName) {
    win::HKEY root = win::RootFromName(rootName);
    if (!root) {
        std::cerr << "cfgtool reg: unknown root key \"" << rootName << "\"\n";
        return 1;
    }
    std::string text;
    std::string error;
    if (!win::ExportRoot(root, &text, &error)) {
        std::cerr << "cfgtool reg: " << error << "\n";
        return 1;
    }
    std::cout << text;
    // Flushed before the stream is tested, so that a failed write to stdout turns up in the exit
    // code.
    std::cout.flush();
    return std::cout ? 0 : 1;
}

int Import(const std::string& file) {
    std::ifstream in(file, std::ios::binary);
    if (!in.is_open()) {
        std::cerr << "cfgtool reg: cannot read " << file << "\n";
        return 1;
    }
    std::ostringstream text;
    text << in.rdbuf();
    std::string error;
    if (!win::ImportRegText(text.str(), &error)) {
        std::cerr << "cfgtool reg: " << file << ": " << error << "\n";
        return 1;
    }
    return 0;
}

}  // namespace

int RegCommand(const Args& args) {
    if (args.size() == 2 && args[0] == "export") {
        return Export(args[1]);
    }
    if (args.size() == 2 && args[0] == "import") {
        return Import(args[1]);
    }
    std::cerr << "usage: cfgtool reg export ROOTKEY | cfgtool reg import FILE\n";
    return 2;
}

}  // namespace cfgtool
