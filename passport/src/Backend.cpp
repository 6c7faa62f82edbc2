/*
 * Supplies a board enumeration that reports "not implemented" and adds no names.
 */
#include "passport/Backend.h"

namespace passport {

ViStatus Backend::EnumerateBoards(std::vector<std::string>&) {
    return VI_ERROR_NIMPL_OPER;
}

}  // namespace passport
