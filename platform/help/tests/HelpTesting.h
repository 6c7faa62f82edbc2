// The help tests' fixture files, compiled in the build.
#pragma once

#include <string>

inline std::string FixturePath(const std::string& name) {
    return std::string(HELP_FIXTURES) + "/" + name;
}
