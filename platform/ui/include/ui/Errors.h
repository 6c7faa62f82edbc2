// The errors the window layer raises, with their standard descriptions.
#pragma once

#include <cstdint>
#include <string>

#include "com/ComError.h"

namespace ui {

namespace ErrorNumber {
enum : std::int32_t {
    InvalidCall = 5,
    Overflow = 6,
    ElementMissing = 340,  // "Control array element 'n' doesn't exist"
    NotAnArray = 343,
    AlreadyLoaded = 360,
    DesignTimeElement = 362,
    InvalidValue = 380,
    InvalidIndex = 381,
    TextReadOnly = 383,
    MinimizedOrMaximized = 384,
    AlreadyShown = 400,
    ModalShown = 401,
    ControlNotFound = 730,
    CancelSelected = 32755,
    IndexOutOfBounds = 35600,
    ElementNotFound = 35601,
    KeyNotUnique = 35602,
    NoImageList = 35613,
};
}

// The error of that number with its standard description; "detail" fills the element
// number or control name of 340 and 730.
com::ComError Error(std::int32_t number, const std::string& source = "",
                    const std::string& detail = "");

}  // namespace ui
