// A deliverable's own version information, as its version resource holds it: the resource
// file "version.txt" of the deliverable, one "Name<TAB>text" line a field ("#" starts a
// comment line). "FileVersion" is four numbers, "major.minor.build.revision"; the other
// fields ("LegalCopyright", "LegalTrademarks", ...) are texts.
#pragma once

#include <map>
#include <optional>
#include <string>

#include "win/Text.h"
#include "win/Types.h"

namespace win {

struct ProgramVersionInfo {
    DWORD major = 0;
    DWORD minor = 0;
    DWORD build = 0;
    DWORD revision = 0;
    // Field name (without regard to case) -> text.
    std::map<std::string, std::string, TextLess> fields;

    // The field's text, or "" when absent.
    std::string Field(const std::string& name) const;
};

// nullopt when the deliverable has no version resource or its FileVersion is not four
// numbers.
std::optional<ProgramVersionInfo> ProgramVersion(const std::string& deliverable);

// The version information in that text form.
std::optional<ProgramVersionInfo> ParseProgramVersion(std::string_view text);

}  // namespace win
