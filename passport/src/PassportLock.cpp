/*
 * Wraps a named semaphore with a count of one as a lock; Create must come first, because it fills
 * the handle.
 */
#include "passport/PassportLock.h"

namespace passport {

ViStatus PassportLock::Create(const std::string& name) {
    return PpCreateSemaphore(name.c_str(), 1, 1, &handle_);
}

ViStatus PassportLock::Take() {
    return PpWaitSemaphore(handle_, -1, 0) < 0 ? VI_ERROR_SYSTEM_ERROR : VI_SUCCESS;
}

void PassportLock::Release() {
    PpReleaseSemaphore(handle_, 0);
}

}  // namespace passport
