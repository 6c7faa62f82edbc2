#include "win/Resources.h"

#include <mutex>

#include "win/Text.h"

namespace win {

namespace {

struct Store {
    std::mutex mutex;
    // Nodes of a std::map stay put, so the references handed out stay valid.
    std::map<std::string, ResourceSet, TextLess> sets;
};

// Never destroyed: generated registrars run their destructors at exit in any order.
Store& Sets() {
    static Store* store = new Store;
    return *store;
}

}  // namespace

std::optional<std::string> ResourceSet::String(int id) const {
    const auto it = strings.find(id);
    if (it == strings.end())
        return std::nullopt;
    return it->second;
}

std::string ResourceSet::Text(int id) const {
    return String(id).value_or("");
}

std::optional<std::string_view> ResourceSet::File(const std::string& path) const {
    const auto it = files.find(path);
    if (it == files.end())
        return std::nullopt;
    return it->second;
}

const ResourceSet& Resources(const std::string& deliverable) {
    static const ResourceSet empty;
    Store& store = Sets();
    std::lock_guard lock(store.mutex);
    const auto it = store.sets.find(deliverable);
    return it == store.sets.end() ? empty : it->second;
}

void RegisterResources(const std::string& deliverable, ResourceSet set) {
    Store& store = Sets();
    std::lock_guard lock(store.mutex);
    store.sets.insert_or_assign(deliverable, std::move(set));
}

void UnregisterResources(const std::string& deliverable) {
    Store& store = Sets();
    std::lock_guard lock(store.mutex);
    // Emptied rather than erased: callers may still hold the reference.
    if (const auto it = store.sets.find(deliverable); it != store.sets.end()) {
        it->second = ResourceSet{};
    }
}

}  // namespace win
