// cfgtool: developer commands over a machine folder ($TVIO_ROOT).
#pragma once

#include <string>
#include <vector>

namespace cfgtool {

using Args = std::vector<std::string>;

// Each command takes the arguments after its name and answers the process exit code.
int RegCommand(const Args& args);
int IviRoundtripCommand(const Args& args);
int IviScriptCommand(const Args& args);
int VisaRoundtripCommand(const Args& args);
int VisaResourcesCommand(const Args& args);
int RegsvrCommand(const Args& args);
int ViewCommand(const Args& args);

}  // namespace cfgtool
