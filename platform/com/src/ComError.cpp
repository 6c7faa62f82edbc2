/*
 * Builds the exception that carries a runtime error as number, source, description and help
 * location. Runtime is the short way in for a numbered error and takes its description from
 * RuntimeErrorDescription; the constructor takes a text chosen by the caller.
 */
#include "com/ComError.h"

#include <map>

namespace com {

// The base class is initialised before the members, so it copies description while the text is
// still there; the move into description_ comes after.
ComError::ComError(std::int32_t number, std::string source, std::string description,
                   std::string helpFile, std::int32_t helpContext)
    : std::runtime_error(description),
      number_(number),
      source_(std::move(source)),
      description_(std::move(description)),
      helpFile_(std::move(helpFile)),
      helpContext_(helpContext) {}

ComError ComError::Runtime(std::int32_t number, std::string source) {
    return ComError(number, std::move(source), RuntimeErrorDescription(number));
}

std::string RuntimeErrorDescription(std::int32_t number) {
    // Built once, on the first call, and shared by later ones.
    static const std::map<std::int32_t, std::string> texts = {
        {3, "Return without GoSub"},
        {5, "Invalid procedure call or argument"},
        {6, "Overflow"},
        {7, "Out of memory"},
        {9, "Subscript out of range"},
        {11, "Division by zero"},
        {13, "Type mismatch"},
        {52, "Bad file name or number"},
        {53, "File not found"},
        {75, "Path/File access error"},
        {76, "Path not found"},
        {91, "Object variable or With block variable not set"},
        {94, "Invalid use of Null"},
        {424, "Object required"},
        {429, "ActiveX component can't create object"},
        {438, "Object doesn't support this property or method"},
        {440, "Automation error"},
        {448, "Named argument not found"},
        {449, "Argument not optional"},
        {450, "Wrong number of arguments or invalid property assignment"},
        {457, "This key is already associated with an element of this collection"},
    };
    auto it = texts.find(number);
    // A number missing from the table is no failure: 11 gives "Division by zero", 1004 gives the
    // general text.
    return it != texts.end() ? it->second : "Application-defined or object-defined error";
}

}  // namespace com
