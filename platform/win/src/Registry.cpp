// In-memory registry with only the calls the settings functions make, so that this branch
// links on its own. The file-backed registry replaces it.
#include "win/Registry.h"

#include <algorithm>
#include <cstring>
#include <map>
#include <mutex>
#include <optional>
#include <vector>

#include "win/Machine.h"
#include "win/Text.h"

namespace win {

namespace {

struct Node {
    std::map<std::string, Node, TextLess> subkeys;
    std::vector<RegValue> values;
};

struct Open {
    HKEY root;
    std::vector<std::string> path;
};

struct Store {
    std::mutex mutex;
    std::map<std::string, std::map<HKEY, Node>> machines;  // by machine folder
    std::map<HKEY, Open> handles;
    HKEY next = 1;
};

Store& Get() {
    static Store* store = new Store;
    return *store;
}

std::vector<std::string> Split(const std::string& path) {
    std::vector<std::string> parts;
    std::size_t start = 0;
    while (start <= path.size()) {
        const auto end = std::min(path.find('\\', start), path.size());
        if (end > start)
            parts.push_back(path.substr(start, end - start));
        start = end + 1;
    }
    return parts;
}

std::optional<Open> Resolve(Store& store, HKEY key, const std::string& subKey) {
    Open open;
    if (key == HKEY_CLASSES_ROOT || key == HKEY_CURRENT_USER || key == HKEY_LOCAL_MACHINE) {
        open.root = key;
    } else if (auto it = store.handles.find(key); it != store.handles.end()) {
        open = it->second;
    } else {
        return std::nullopt;
    }
    for (auto& part : Split(subKey))
        open.path.push_back(part);
    return open;
}

Node* Find(Store& store, const Open& open, bool create) {
    Node* node = &store.machines[MachineRoot().string()][open.root];
    for (const auto& part : open.path) {
        auto it = node->subkeys.find(part);
        if (it == node->subkeys.end()) {
            if (!create)
                return nullptr;
            it = node->subkeys.emplace(part, Node{}).first;
        }
        node = &it->second;
    }
    return node;
}

LONG OpenKey(HKEY key, const std::string& subKey, HKEY* result, bool create) {
    Store& store = Get();
    std::lock_guard lock(store.mutex);
    auto open = Resolve(store, key, subKey);
    if (!open)
        return ERROR_INVALID_HANDLE;
    if (!Find(store, *open, create))
        return ERROR_FILE_NOT_FOUND;
    *result = store.next++;
    store.handles.emplace(*result, *open);
    return ERROR_SUCCESS;
}

LONG Copy(const std::vector<BYTE>& bytes, BYTE* data, DWORD* size) {
    const DWORD needed = static_cast<DWORD>(bytes.size());
    if (!size)
        return data ? ERROR_INVALID_PARAMETER : ERROR_SUCCESS;
    const DWORD room = *size;
    *size = needed;
    if (!data)
        return ERROR_SUCCESS;
    if (room < needed)
        return ERROR_MORE_DATA;
    std::memcpy(data, bytes.data(), needed);
    return ERROR_SUCCESS;
}

}  // namespace

LONG RegOpenKeyEx(HKEY key, const std::string& subKey, DWORD, REGSAM, HKEY* result) {
    return OpenKey(key, subKey, result, false);
}

LONG RegCreateKeyEx(HKEY key, const std::string& subKey, DWORD, REGSAM, HKEY* result,
                    DWORD* disposition) {
    if (disposition)
        *disposition = REG_OPENED_EXISTING_KEY;
    return OpenKey(key, subKey, result, true);
}

LONG RegCloseKey(HKEY key) {
    Store& store = Get();
    std::lock_guard lock(store.mutex);
    return store.handles.erase(key) ? ERROR_SUCCESS : ERROR_INVALID_HANDLE;
}

LONG RegQueryValueEx(HKEY key, const std::string& name, DWORD* type, BYTE* data, DWORD* size) {
    Store& store = Get();
    std::lock_guard lock(store.mutex);
    auto open = Resolve(store, key, "");
    Node* node = open ? Find(store, *open, false) : nullptr;
    if (!node)
        return ERROR_KEY_DELETED;
    for (const auto& value : node->values) {
        if (!SameText(value.name, name))
            continue;
        if (type)
            *type = value.type;
        return Copy(value.data, data, size);
    }
    return ERROR_FILE_NOT_FOUND;
}

LONG RegSetValueEx(HKEY key, const std::string& name, DWORD type, const BYTE* data, DWORD size) {
    Store& store = Get();
    std::lock_guard lock(store.mutex);
    auto open = Resolve(store, key, "");
    Node* node = open ? Find(store, *open, false) : nullptr;
    if (!node)
        return ERROR_KEY_DELETED;
    std::vector<BYTE> bytes(data, data + size);
    for (auto& value : node->values) {
        if (SameText(value.name, name)) {
            value.type = type;
            value.data = std::move(bytes);
            return ERROR_SUCCESS;
        }
    }
    node->values.push_back({name, type, std::move(bytes)});
    return ERROR_SUCCESS;
}

LONG RegDeleteValue(HKEY key, const std::string& name) {
    Store& store = Get();
    std::lock_guard lock(store.mutex);
    auto open = Resolve(store, key, "");
    Node* node = open ? Find(store, *open, false) : nullptr;
    if (!node)
        return ERROR_KEY_DELETED;
    const auto it = std::find_if(node->values.begin(), node->values.end(),
                                 [&](const RegValue& value) { return SameText(value.name, name); });
    if (it == node->values.end())
        return ERROR_FILE_NOT_FOUND;
    node->values.erase(it);
    return ERROR_SUCCESS;
}

LONG RegDeleteTree(HKEY key, const std::string& subKey) {
    Store& store = Get();
    std::lock_guard lock(store.mutex);
    auto open = Resolve(store, key, subKey);
    if (!open || open->path.empty())
        return ERROR_ACCESS_DENIED;
    const std::string last = open->path.back();
    open->path.pop_back();
    Node* parent = Find(store, *open, false);
    if (!parent || !parent->subkeys.erase(last))
        return ERROR_FILE_NOT_FOUND;
    return ERROR_SUCCESS;
}

LONG RegEnumValue(HKEY key, DWORD index, char* name, DWORD* nameSize, DWORD* type, BYTE* data,
                  DWORD* dataSize) {
    Store& store = Get();
    std::lock_guard lock(store.mutex);
    auto open = Resolve(store, key, "");
    Node* node = open ? Find(store, *open, false) : nullptr;
    if (!node)
        return ERROR_KEY_DELETED;
    if (index >= node->values.size())
        return ERROR_NO_MORE_ITEMS;
    const RegValue& value = node->values[index];
    if (!name || !nameSize || *nameSize <= value.name.size())
        return ERROR_MORE_DATA;
    std::memcpy(name, value.name.c_str(), value.name.size() + 1);
    *nameSize = static_cast<DWORD>(value.name.size());
    if (type)
        *type = value.type;
    return Copy(value.data, data, dataSize);
}

}  // namespace win
