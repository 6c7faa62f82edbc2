/*
 * Builds the ComError for a given error number, choosing the message text and leaving the throw to
 * the caller. Two numbers put the detail string into their message, a fixed table supplies other
 * texts, and whatever is left takes the general runtime description.
 */
#include "ui/Errors.h"

#include <map>

namespace ui {

com::ComError Error(std::int32_t number, const std::string& source, const std::string& detail) {
    // Built once, on the first call, and shared by later calls.
    static const std::map<std::int32_t, std::string> texts = {
        {ErrorNumber::NotAnArray, "Object not an array"},
        {ErrorNumber::AlreadyLoaded, "Object already loaded"},
        {ErrorNumber::DesignTimeElement, "Can't unload controls created at design time"},
        {ErrorNumber::InvalidValue, "Invalid property value"},
        {ErrorNumber::InvalidIndex, "Invalid property array index"},
        {ErrorNumber::TextReadOnly, "'Text' property is read-only"},
        {ErrorNumber::MinimizedOrMaximized,
         "A form can't be moved or sized while minimized or maximized"},
        {ErrorNumber::AlreadyShown, "Form already displayed; can't show modally"},
        {ErrorNumber::ModalShown, "Can't show non-modal form when modal form is displayed"},
        {ErrorNumber::CancelSelected, "Cancel was selected."},
        {ErrorNumber::IndexOutOfBounds, "Index out of bounds"},
        {ErrorNumber::ElementNotFound, "Element not found"},
        {ErrorNumber::KeyNotUnique, "Key is not unique in collection"},
        {ErrorNumber::NoImageList, "ImageList must be initialized before it can be used"},
    };
    std::string text;
    // These two messages quote the detail: "5" gives "Control array element '5' doesn't exist".
    // The remaining branches ignore it.
    if (number == ErrorNumber::ElementMissing) {
        text = "Control array element '" + detail + "' doesn't exist";
    } else if (number == ErrorNumber::ControlNotFound) {
        text = "Control '" + detail + "' not found";
    } else if (auto it = texts.find(number); it != texts.end()) {
        text = it->second;
    } else {
        // Numbers with no entry in the table still get a message, so callers may pass general
        // runtime errors through here.
        text = com::RuntimeErrorDescription(number);
    }
    return com::ComError(number, source, text);
}

}  // namespace ui
