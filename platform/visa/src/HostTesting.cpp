/*
 * Forwards each test request to the one Host instance, so tests can inspect registered operations
 * and loaded passports, inject failures and set a delay hook without including Host.h. What they
 * set is kept in that shared instance and outlasts the call.
 */
#include "visa/HostTesting.h"

#include "Host.h"

namespace visa::testing {

std::vector<std::string> RegisteredOperations(const std::string& table) {
    return Host::Instance().RegisteredOperations(table);
}

std::vector<std::string> LoadedPassports() {
    return Host::Instance().LoadedPassports();
}

void FailSemaphoreCreation(ViStatus status) {
    Host::Instance().FailSemaphoreCreation(status);
}

void FailSemaphoreWaits(ViStatus status) {
    Host::Instance().FailSemaphoreWaits(status);
}

void FailTableCreation(const std::string& table, ViStatus status) {
    Host::Instance().FailTableCreation(table, status);
}

void ClearFailures() {
    Host::Instance().ClearFailures();
}

void SetDelayHook(std::function<void(ViUInt32)> hook) {
    Host::Instance().DelayHook(std::move(hook));
}

void ResetHost() {
    Host::Instance().Reset();
}

}  // namespace visa::testing
