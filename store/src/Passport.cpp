#include "store/Passport.h"

#include "com/ComError.h"
#include "com/HResult.h"
#include "store/RegistryHelpers.h"
#include "store/cRegistry.h"
#include "win/Environment.h"
#include "win/Registry.h"

namespace store {

namespace {

constexpr const char* kSource = "VISA Passport";
constexpr com::HRESULT kNotInitialized = com::Hr(0x80000009u);

bool IsTextType(std::int32_t type) {
    return type == static_cast<std::int32_t>(win::REG_SZ) ||
           type == static_cast<std::int32_t>(win::REG_EXPAND_SZ);
}

cRegistry EntryRegistry(const std::string& name) {
    cRegistry registry;
    registry.ClassKey(HKEY_LOCAL_MACHINE);
    registry.SectionKey(std::string(kPassportListKey) + "\\" + name);
    return registry;
}

}  // namespace

void Passport::CheckRead() const {
    if (state_ == State::NotRead)
        throw com::ComError(kNotInitialized, kSource, "Invalid operation before initialization.");
}

bool Passport::Enabled() const {
    CheckRead();
    return enabled_;
}

void Passport::Enabled(bool enabled) {
    CheckRead();
    enabled_ = enabled;
    state_ = State::Changed;
}

const std::string& Passport::Name() const {
    CheckRead();
    return name_;
}

const std::string& Passport::Description() const {
    CheckRead();
    return description_;
}

void Passport::Initialize(const std::string& passportKey) {
    try {
        cRegistry registry = EntryRegistry(passportKey);
        // Text values are kept as stored, so that Save can write back a reference to the
        // environment rather than what it expanded to on this machine.
        auto readText = [&registry](const char* name) {
            registry.KeepTextType(true);
            registry.ValueKey(name);
            registry.ValueType(win::REG_SZ);  // an absent value leaves the type alone
            StoredText stored;
            stored.text = registry.Value().ToString();
            stored.type = registry.ValueType();
            return stored;
        };
        StoredText description = readText("LibraryDescription");
        StoredText path = readText("LibraryPath");
        registry.KeepTextType(false);
        registry.ValueKey("LibraryEnabled");
        const bool enabled = registry.Value().ToDouble() != 0;

        name_ = passportKey;
        description_ = description.type == static_cast<std::int32_t>(win::REG_EXPAND_SZ)
                           ? win::ExpandEnvironment(description.text)
                           : description.text;
        storedDescription_ = std::move(description);
        storedPath_ = std::move(path);
        enabled_ = enabled;
        state_ = State::AsStored;
    } catch (const std::exception&) {
        // The cause is not passed on; callers only learn that the entry could not be read.
        throw com::ComError(com::E_FAIL, kSource, "Initialization failed.");
    }
}

void Passport::Save() {
    if (state_ != State::Changed)
        return;
    try {
        cRegistry registry = EntryRegistry(name_);
        auto writeText = [&registry](const char* name, const StoredText& stored) {
            // A text value goes back with the type it had; any other kind is written as
            // text, REG_EXPAND_SZ when it holds an environment reference.
            const bool keep = IsTextType(stored.type);
            registry.KeepTextType(keep);
            registry.ValueKey(name);
            registry.ValueType(keep ? stored.type : static_cast<std::int32_t>(win::REG_SZ));
            registry.Value(com::Variant(stored.text));
        };
        writeText("LibraryDescription", storedDescription_);
        writeText("LibraryPath", storedPath_);
        registry.KeepTextType(false);
        registry.ValueKey("LibraryEnabled");
        registry.ValueType(win::REG_DWORD);
        registry.Value(com::Variant(std::int32_t{enabled_ ? 1 : 0}));
        state_ = State::AsStored;
    } catch (const std::exception&) {
        throw com::ComError(com::E_FAIL, kSource, "Save failed.");
    }
}

}  // namespace store
