// Test hooks of the VISA host.
#pragma once

#include <functional>
#include <string>
#include <vector>

#include "visa/VisaTypes.h"

namespace visa::testing {

// The operations registered in the newest live table of that name, in registration order.
std::vector<std::string> RegisteredOperations(const std::string& table);
// The "LibraryPath" of every passport the host has loaded.
std::vector<std::string> LoadedPassports();

// Semaphore creations, semaphore waits, or creations of a table of that name, answer the
// status until ClearFailures.
void FailSemaphoreCreation(ViStatus status);
void FailSemaphoreWaits(ViStatus status);
void FailTableCreation(const std::string& table, ViStatus status);
void ClearFailures();

// Delays call the hook instead of waiting; an empty hook waits again.
void SetDelayHook(std::function<void(ViUInt32 milliseconds)> hook);

// Closes every session, find list and resource manager, frees the passports and forgets
// every table, so that the next viOpenDefaultRM reads the passport list again.
void ResetHost();

}  // namespace visa::testing
