// The errors of the wizard's model classes: the class name as source, fixed texts.
#pragma once

#include <string>
#include <vector>

#include "com/ComError.h"

namespace wizard {

inline com::ComError NotInitialized(const std::string& className) {
    return com::ComError(5, className, "This instance of " + className + " is not initialized.");
}
inline com::ComError AlreadyInitialized(const std::string& className) {
    return com::ComError(5, className,
                         "This instance of " + className + " is already initialized.");
}
inline com::ComError NoSetting(const std::string& className, const std::string& name) {
    return com::ComError(3, className, "There is no setting, " + name + ".");
}
inline com::ComError WrongNode(const std::string& className, const std::string& what) {
    return com::ComError(3, className,
                         "Initialize's Configurator argument does not contain " + what +
                             " configuration information.");
}
inline com::ComError EmptySettings(const std::string& className) {
    return com::ComError(3, className, "Update's Settings parameter cannot be empty.");
}
inline com::ComError Unexpected(const std::string& className, const std::string& description) {
    return com::ComError(-1, className, description);
}
inline com::ComError UpdateFailed(const std::string& className) {
    return Unexpected(className, "UpdateConfiguration encountered an unexpected error.");
}
// An object that is not there (a bag before Initialize, a missing node).
inline com::ComError NoObject(const std::string& className) {
    return com::ComError::Runtime(91, className);
}

// Splits at the delimiter into at most limit parts (0: no limit), as the runtime's Split:
// an empty text gives no part at all.
inline std::vector<std::string> SplitText(const std::string& text, const std::string& delimiter,
                                          std::size_t limit = 0) {
    std::vector<std::string> parts;
    if (text.empty())
        return parts;
    std::size_t from = 0;
    while (limit == 0 || parts.size() + 1 < limit) {
        const std::size_t at = text.find(delimiter, from);
        if (at == std::string::npos)
            break;
        parts.push_back(text.substr(from, at - from));
        from = at + delimiter.size();
    }
    parts.push_back(text.substr(from));
    return parts;
}

}  // namespace wizard
