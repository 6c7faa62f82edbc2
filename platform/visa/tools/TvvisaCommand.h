// The tvvisa command line: find resources, write to, read from and query them, and get or
// set their attributes through the VISA API.
#pragma once

#include <ostream>
#include <string>
#include <vector>

namespace visa {

// Runs one command (the arguments after the program name). Answers the exit code: 0 done,
// 1 a VISA operation failed (its status name goes to err), 2 the command line is wrong.
int RunTvvisa(const std::vector<std::string>& args, std::ostream& out, std::ostream& err);

}  // namespace visa
