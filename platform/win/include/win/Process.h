// Starting a program file, as a program names another program to run.
//
// The Windows-form path names the program file itself: the text is the file's name and
// nothing else (no command line, no arguments), and the file is started directly, never
// through a shell. It starts only when the path names an existing regular file that may
// be executed. The program runs on with the caller's environment and working folder.
#pragma once

#include <string>

#include "win/Types.h"

namespace win {

// Answers the new process's id, or 0 with the reason in GetLastError:
// ERROR_FILE_NOT_FOUND when no regular file of that name exists, ERROR_ACCESS_DENIED when
// it may not be executed, ERROR_BAD_EXE_FORMAT when the system refuses to run it, and
// ERROR_INVALID_PARAMETER for an empty path.
DWORD StartProgram(const std::string& windowsPath);

// Waits until a program that StartProgram started has ended; answers its exit code, or
// -1 when it ended by a signal or the id is not one StartProgram answered.
int WaitForProgram(DWORD processId);

}  // namespace win
