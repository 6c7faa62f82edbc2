// The passport's lock: a named semaphore of the host, shared by every process that loads
// the passport, taken with an infinite wait around every operation that touches a board.
#pragma once

#include <string>

#include "visa/PassportInterface.h"

namespace passport {

class PassportLock {
  public:
    // Creates the semaphore (initial and maximum count 1); the status says whether it could.
    ViStatus Create(const std::string& name);

    // VI_ERROR_SYSTEM_ERROR when the wait fails.
    ViStatus Take();
    void Release();

    PpSemaphore Handle() const { return handle_; }

    // Holds the lock for its scope; releases it exactly once, on every path out.
    class Held {
      public:
        explicit Held(PassportLock& lock) : lock_(lock), status_(lock.Take()) {}
        ~Held() { Release(); }
        Held(const Held&) = delete;
        Held& operator=(const Held&) = delete;

        // VI_SUCCESS when the lock was taken.
        ViStatus Status() const { return status_; }
        bool Failed() const { return status_ < 0; }
        // Releases early; the destructor then does nothing.
        void Release() {
            if (status_ >= 0 && !released_) {
                released_ = true;
                lock_.Release();
            }
        }

      private:
        PassportLock& lock_;
        ViStatus status_;
        bool released_ = false;
    };

  private:
    PpSemaphore handle_ = 0;
};

}  // namespace passport
