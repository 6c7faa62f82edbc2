/*
 * Serves Windows registry calls from hive files. A handle is looked up in a process-wide table
 * that gives a root, a path and the granted rights; the call then opens the HiveFile of that root,
 * finds the key in its tree and reads or changes it. Calls on a handle run through OnKey, except
 * RegCreateKeyEx and RegCloseKey, which do their own checks. Single writes edit the tree and then
 * commit it, while an import prepares and installs several hives as one step. Handles, injected
 * failures and hive access share one non-recursive mutex, so code running under it must not call
 * back into the locking functions here.
 */
#include "win/Registry.h"

#include <algorithm>
#include <cstring>
#include <iterator>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <set>

#include "HiveFile.h"
#include "HiveKey.h"
#include "RegText.h"
#include "win/Text.h"

namespace win {

namespace {

// An open key: the key is named by root and path, so a key deleted behind the handle is
// noticed on the next call through it.
struct OpenKey {
    // One of the three predefined roots. It selects the hive file, and path is relative to it.
    HKEY root = 0;
    // Empty for a root itself. Otherwise it holds the names as StoredPath returned them when the
    // handle was made.
    std::vector<std::string> path;
    // The access asked for at open or create time. It is recorded unchecked there and compared
    // later, when a call needs a right.
    REGSAM rights = 0;
};

// A result to hand out instead of doing the work. It applies when root, operation and whole path
// all match, and stays in force until ClearRegistryFailures.
struct Failure {
    HKEY root;
    std::vector<std::string> path;
    RegOp op;
    LONG code;
};

// One mutex for handles, injected failures and the hive caches; the flock of each hive
// orders this process against the others.
std::mutex& Mutex() {
    static std::mutex mutex;
    return mutex;
}

// Built on first use, so registry calls made from static constructors elsewhere find a ready
// table. Callers hold Mutex() while they touch it.
std::map<HKEY, OpenKey>& Handles() {
    static std::map<HKEY, OpenKey> handles;
    return handles;
}

std::vector<Failure>& Failures() {
    static std::vector<Failure> failures;
    return failures;
}

// Numbers run 0x1000, 0x1004, 0x1008 and so on. A closed number is not given out again by this
// counter, so a stale handle fails instead of reaching some newer key. The counter has no lock of
// its own, hence the caller must hold Mutex().
HKEY NewHandle(OpenKey key) {
    static HKEY next = 0x1000;
    HKEY handle = next;
    next += 4;
    Handles().emplace(handle, std::move(key));
    return handle;
}

bool IsRoot(HKEY key) {
    return key == HKEY_CLASSES_ROOT || key == HKEY_CURRENT_USER || key == HKEY_LOCAL_MACHINE;
}

// Hands back a copy of the table entry, so the caller's data does not depend on the entry staying
// in the map. Roots have no entry: they get an empty path and full rights.
LONG Resolve(HKEY key, OpenKey* open) {
    if (IsRoot(key)) {
        *open = OpenKey{key, {}, KEY_ALL_ACCESS};
        return ERROR_SUCCESS;
    }
    auto it = Handles().find(key);
    if (it == Handles().end()) {
        return ERROR_INVALID_HANDLE;
    }
    *open = it->second;
    return ERROR_SUCCESS;
}

// The four-iterator form of std::equal also compares the lengths, so a path does not match its own
// parent or child.
bool SamePath(const std::vector<std::string>& a, const std::vector<std::string>& b) {
    return std::equal(a.begin(), a.end(), b.begin(), b.end(),
                      [](const std::string& x, const std::string& y) { return SameText(x, y); });
}

// The first match in order of insertion wins, so a later failure for the same root, path and
// operation has no effect until the list is cleared. ERROR_SUCCESS means that nothing was
// injected.
LONG Injected(HKEY root, const std::vector<std::string>& path, RegOp op) {
    for (const Failure& failure : Failures()) {
        if (failure.root == root && failure.op == op && SamePath(failure.path, path)) {
            return failure.code;
        }
    }
    return ERROR_SUCCESS;
}

// Appends the parts of subKey to base: {"A"} and "B\C" give {"A", "B", "C"}. An empty subKey, or
// one of backslashes only, gives base itself, which callers treat as the key behind the handle.
std::vector<std::string> Below(const std::vector<std::string>& base, const std::string& subKey) {
    std::vector<std::string> path = base;
    for (std::string& name : SplitKeyPath(subKey)) {
        path.push_back(std::move(name));
    }
    return path;
}

// The path spelt as the keys were created.
std::vector<std::string> StoredPath(const HiveKey& tree, const std::vector<std::string>& path) {
    std::vector<std::string> stored;
    const HiveKey* key = &tree;
    for (const std::string& name : path) {
        // The child is not tested for null, so the path must exist in this tree. Both callers make
        // sure of that first, by a Find or by creating the keys.
        key = key->Child(name);
        stored.push_back(key->Name());
    }
    return stored;
}

// Follows the two-call pattern: ask with null data for the size, then call again with a buffer.
// The type is filled in even when the data does not fit.
LONG CopyData(const RegValue& value, DWORD* type, BYTE* data, DWORD* size) {
    if (type) {
        *type = value.type;
    }
    DWORD needed = DWORD(value.data.size());
    if (!data) {
        // With neither data nor size this still succeeds, which lets a caller test for a value or
        // fetch its type alone.
        if (size) {
            *size = needed;
        }
        return ERROR_SUCCESS;
    }
    if (!size) {
        return ERROR_INVALID_PARAMETER;
    }
    // For a value of 10 bytes and *size of 4, nothing is copied, *size becomes 10 and the caller
    // gets ERROR_MORE_DATA.
    if (*size < needed) {
        *size = needed;
        return ERROR_MORE_DATA;
    }
    std::copy(value.data.begin(), value.data.end(), data);
    *size = needed;
    return ERROR_SUCCESS;
}

// Into a buffer of capacity characters including the NUL.
LONG CopyName(const std::string& name, char* buffer, DWORD capacity) {
    if (!buffer) {
        return ERROR_INVALID_PARAMETER;
    }
    // "abc" needs a capacity of 4. The needed length is not reported, so a caller that gets
    // ERROR_MORE_DATA has to grow its buffer by guesswork.
    if (name.size() + 1 > capacity) {
        return ERROR_MORE_DATA;
    }
    std::memcpy(buffer, name.c_str(), name.size() + 1);
    return ERROR_SUCCESS;
}

// Runs fn(hive, open key, key) with the hive of the handle's root locked, after checking
// the handle, its rights, an injected failure and that the key still exists.
template <typename Fn>
LONG OnKey(HKEY handle, REGSAM needed, std::optional<RegOp> op, bool write, Fn fn) {
    // Held until fn has returned, so fn may use Handles(), Failures() and NewHandle directly but
    // must not lock again. The key passed to fn belongs to the local hive and must not be kept
    // after the call.
    std::lock_guard lock(Mutex());
    OpenKey open;
    if (LONG rc = Resolve(handle, &open)) {
        return rc;
    }
    // All requested bits must be present. A needed value of 0 passes for every handle, and the
    // open, get and delete calls use that.
    if ((open.rights & needed) != needed) {
        return ERROR_ACCESS_DENIED;
    }
    // This tests the path of the handle itself. Calls whose target lies below the handle pass no
    // operation here, and those that support injection test the target path on their own.
    if (op) {
        if (LONG rc = Injected(open.root, open.path, *op)) {
            return rc;
        }
    }
    HiveFile hive(open.root, write);
    if (hive.Status() != ERROR_SUCCESS) {
        return hive.Status();
    }
    // The path is looked up afresh on each call, because this process or another one may have
    // removed the key since the handle was opened.
    const HiveKey* key = hive.Tree().Find(open.path);
    if (!key) {
        return ERROR_KEY_DELETED;
    }
    return fn(hive, open, *key);
}

}  // namespace

// Needs no particular right on the parent, and an empty subKey yields a second, independent handle
// to the same key. The options are ignored.
LONG RegOpenKeyEx(HKEY key, const std::string& subKey, DWORD /*options*/, REGSAM sam,
                  HKEY* result) {
    if (!result) {
        return ERROR_INVALID_PARAMETER;
    }
    *result = 0;
    return OnKey(key, 0, std::nullopt, false,
                 [&](HiveFile& hive, const OpenKey& parent, const HiveKey&) -> LONG {
                     std::vector<std::string> path = Below(parent.path, subKey);
                     // Tested before the lookup, so an injected failure shows up even for a key
                     // that does not exist.
                     if (LONG rc = Injected(parent.root, path, RegOp::Open)) {
                         return rc;
                     }
                     if (!hive.Tree().Find(path)) {
                         return ERROR_FILE_NOT_FOUND;
                     }
                     *result = NewHandle({parent.root, StoredPath(hive.Tree(), path), sam});
                     return ERROR_SUCCESS;
                 });
}

// Opens the key or creates it along with missing keys on the way. It does not use OnKey because
// the right it needs depends on whether the key exists: KEY_CREATE_SUB_KEY is demanded only when
// something has to be created.
LONG RegCreateKeyEx(HKEY key, const std::string& subKey, DWORD /*options*/, REGSAM sam,
                    HKEY* result, DWORD* disposition) {
    if (!result) {
        return ERROR_INVALID_PARAMETER;
    }
    *result = 0;
    std::lock_guard lock(Mutex());
    OpenKey parent;
    if (LONG rc = Resolve(key, &parent)) {
        return rc;
    }
    std::vector<std::string> path = Below(parent.path, subKey);
    // The limits apply to the full path from the root, not just to subKey. They are checked before
    // the hive is opened, so a name the text format cannot hold never reaches the tree.
    if (path.size() > kMaxKeyDepth ||
        !std::all_of(path.begin(), path.end(), [](auto& n) { return ValidKeyName(n); })) {
        return ERROR_INVALID_PARAMETER;
    }
    if (LONG rc = Injected(parent.root, path, RegOp::Create)) {
        return rc;
    }
    HiveFile hive(parent.root, true);
    if (hive.Status() != ERROR_SUCCESS) {
        return hive.Status();
    }
    // Without this check, the walk from the root further down would bring a deleted parent back to
    // life.
    if (!hive.Tree().Find(parent.path)) {
        return ERROR_KEY_DELETED;
    }
    // Must be determined before the edit, since afterwards the path is always found. It also
    // decides the disposition.
    bool created = !hive.Tree().Find(path);
    if (created) {
        if (!(parent.rights & KEY_CREATE_SUB_KEY)) {
            return ERROR_ACCESS_DENIED;
        }
        // The walk starts at the root and passes through the parent's own keys too, so it relies
        // on MakeChild to return a child that is already there.
        HiveKey* target = &hive.Edit();
        for (const std::string& name : path) {
            target = &target->MakeChild(name);
        }
        // The handle is made only after the commit has succeeded. On a failed write *result stays
        // 0 and the table gains no entry.
        if (LONG rc = hive.Commit()) {
            return rc;
        }
    }
    *result = NewHandle({parent.root, StoredPath(hive.Tree(), path), sam});
    if (disposition) {
        *disposition = created ? REG_CREATED_NEW_KEY : REG_OPENED_EXISTING_KEY;
    }
    return ERROR_SUCCESS;
}

LONG RegCloseKey(HKEY key) {
    std::lock_guard lock(Mutex());
    if (IsRoot(key)) {
        return ERROR_SUCCESS;
    }
    // Erasing yields 0 for an unknown number, so closing a handle twice gives ERROR_INVALID_HANDLE
    // the second time.
    return Handles().erase(key) ? ERROR_SUCCESS : ERROR_INVALID_HANDLE;
}

// When the value is missing, type, data and size are left untouched.
LONG RegQueryValueEx(HKEY key, const std::string& name, DWORD* type, BYTE* data, DWORD* size) {
    return OnKey(key, KEY_QUERY_VALUE, std::nullopt, false,
                 [&](HiveFile&, const OpenKey&, const HiveKey& k) -> LONG {
                     const RegValue* value = k.Value(name);
                     return value ? CopyData(*value, type, data, size) : ERROR_FILE_NOT_FOUND;
                 });
}

// Reads a value below an open key in one step, without making a handle and without checking the
// handle's rights.
LONG RegGetValue(HKEY key, std::string_view subKey, std::string_view name, DWORD* type, BYTE* data,
                 DWORD* size) {
    return OnKey(key, 0, std::nullopt, false,
                 [&](HiveFile&, const OpenKey& parent, const HiveKey& from) -> LONG {
                     // The path vector is needed only for comparing with injected failures, so
                     // ordinary reads skip building it.
                     if (!Failures().empty()) {
                         const auto path = Below(parent.path, std::string(subKey));
                         if (LONG rc = Injected(parent.root, path, RegOp::Open)) {
                             return rc;
                         }
                     }
                     // The names between backslashes, as SplitKeyPath finds them.
                     const HiveKey* k = &from;
                     // Walks the text in place. For "A\\B", with two backslashes, the first turn
                     // enters A and leaves "\B", the second finds a backslash at 0 and only drops
                     // it, and the third enters B and stops. An empty subKey leaves k at the
                     // handle's own key.
                     for (std::string_view rest = subKey; k && !rest.empty();) {
                         const std::size_t slash = rest.find('\\');
                         if (slash != 0) {
                             k = k->Child(rest.substr(0, slash));
                         }
                         if (slash == std::string_view::npos) {
                             break;
                         }
                         rest.remove_prefix(slash + 1);
                     }
                     if (!k) {
                         return ERROR_FILE_NOT_FOUND;
                     }
                     const RegValue* value = k->Value(name);
                     return value ? CopyData(*value, type, data, size) : ERROR_FILE_NOT_FOUND;
                 });
}

LONG RegSetValueEx(HKEY key, const std::string& name, DWORD type, const BYTE* data, DWORD size) {
    // Null data is accepted with size 0 and stores an empty value.
    if ((!data && size) || !ValidValueName(name)) {
        return ERROR_INVALID_PARAMETER;
    }
    return OnKey(key, KEY_SET_VALUE, RegOp::Set, true,
                 [&](HiveFile& hive, const OpenKey& open, const HiveKey&) -> LONG {
                     std::vector<BYTE> bytes(data, data + size);
                     // The key handed in by OnKey is const, so the change goes to the same path in
                     // the editable tree.
                     hive.Edit().Find(open.path)->SetValue(name, type, std::move(bytes));
                     return hive.Commit();
                 });
}

LONG RegDeleteValue(HKEY key, const std::string& name) {
    return OnKey(key, KEY_SET_VALUE, RegOp::Set, true,
                 [&](HiveFile& hive, const OpenKey& open, const HiveKey& k) -> LONG {
                     // Checked first so that a missing value causes neither an edit nor a commit.
                     // Injection shares RegOp::Set with RegSetValueEx.
                     if (!k.Value(name)) {
                         return ERROR_FILE_NOT_FOUND;
                     }
                     hive.Edit().Find(open.path)->RemoveValue(name);
                     return hive.Commit();
                 });
}

// Removes one key that has no subkeys. An empty subKey means the handle's own key; the handle then
// stays in the table, and later calls through it report ERROR_KEY_DELETED until it is closed or
// the key is created again.
LONG RegDeleteKey(HKEY key, const std::string& subKey) {
    return OnKey(key, 0, std::nullopt, true,
                 [&](HiveFile& hive, const OpenKey& open, const HiveKey&) -> LONG {
                     std::vector<std::string> path = Below(open.path, subKey);
                     if (path.empty()) {
                         return ERROR_ACCESS_DENIED;  // a root cannot be deleted
                     }
                     const HiveKey* target = hive.Tree().Find(path);
                     if (!target) {
                         return ERROR_FILE_NOT_FOUND;
                     }
                     if (!target->Children().empty()) {
                         return ERROR_ACCESS_DENIED;
                     }
                     std::string name = path.back();
                     path.pop_back();
                     // The parent is sure to be found, because the target below it was just found.
                     hive.Edit().Find(path)->RemoveChild(name);
                     return hive.Commit();
                 });
}

LONG RegDeleteTree(HKEY key, const std::string& subKey) {
    return OnKey(key, 0, std::nullopt, true,
                 [&](HiveFile& hive, const OpenKey& open, const HiveKey&) -> LONG {
                     std::vector<std::string> path = Below(open.path, subKey);
                     // Equal sizes mean that subKey named nothing. The key is then cleared in
                     // place rather than taken from its parent, which also works for a root and
                     // keeps the handle usable.
                     if (path.size() == open.path.size()) {
                         hive.Edit().Find(path)->Clear();
                         return hive.Commit();
                     }
                     if (!hive.Tree().Find(path)) {
                         return ERROR_FILE_NOT_FOUND;
                     }
                     std::string name = path.back();
                     path.pop_back();
                     hive.Edit().Find(path)->RemoveChild(name);
                     return hive.Commit();
                 });
}

// The index is a position among the current subkeys. Deleting one between calls shifts those after
// it, so a loop that deletes as it goes should keep asking for index 0.
LONG RegEnumKey(HKEY key, DWORD index, char* name, DWORD size) {
    return OnKey(key, KEY_ENUMERATE_SUB_KEYS, RegOp::Enumerate, false,
                 [&](HiveFile&, const OpenKey&, const HiveKey& k) -> LONG {
                     const HiveKey::Subkeys& children = k.Children();
                     if (index >= children.size()) {
                         return ERROR_NO_MORE_ITEMS;
                     }
                     return CopyName(std::next(children.begin(), index)->first, name, size);
                 });
}

// On entry *nameSize is the capacity with the NUL, on success the length without it: 4 becomes 3
// for "abc". On ERROR_MORE_DATA it is left as it was.
LONG RegEnumKeyEx(HKEY key, DWORD index, char* name, DWORD* nameSize) {
    if (!nameSize) {
        return ERROR_INVALID_PARAMETER;
    }
    return OnKey(key, KEY_ENUMERATE_SUB_KEYS, RegOp::Enumerate, false,
                 [&](HiveFile&, const OpenKey&, const HiveKey& k) -> LONG {
                     const HiveKey::Subkeys& children = k.Children();
                     if (index >= children.size()) {
                         return ERROR_NO_MORE_ITEMS;
                     }
                     const std::string& found = std::next(children.begin(), index)->first;
                     if (LONG rc = CopyName(found, name, *nameSize)) {
                         return rc;
                     }
                     *nameSize = DWORD(found.size());
                     return ERROR_SUCCESS;
                 });
}

LONG RegEnumValue(HKEY key, DWORD index, char* name, DWORD* nameSize, DWORD* type, BYTE* data,
                  DWORD* dataSize) {
    if (!nameSize) {
        return ERROR_INVALID_PARAMETER;
    }
    return OnKey(key, KEY_QUERY_VALUE, RegOp::Enumerate, false,
                 [&](HiveFile&, const OpenKey&, const HiveKey& k) -> LONG {
                     if (index >= k.Values().size()) {
                         return ERROR_NO_MORE_ITEMS;
                     }
                     const RegValue& value = k.Values()[index];
                     // The name is copied first, and if it does not fit, type and data are not
                     // touched.
                     if (LONG rc = CopyName(value.name, name, *nameSize)) {
                         return rc;
                     }
                     *nameSize = DWORD(value.name.size());
                     // If only the data is too small, *nameSize has already become the name's
                     // length. A caller must set it back to its buffer's capacity before trying
                     // again.
                     return CopyData(value, type, data, dataSize);
                 });
}

// Copies type and data under one lock, so no other write can come between asking for the size and
// reading, as it can with RegQueryValueEx.
LONG RegQueryValue(HKEY key, const std::string& name, RegValue* value) {
    if (!value) {
        return ERROR_INVALID_PARAMETER;
    }
    return OnKey(key, KEY_QUERY_VALUE, std::nullopt, false,
                 [&](HiveFile&, const OpenKey&, const HiveKey& k) -> LONG {
                     const RegValue* found = k.Value(name);
                     if (!found) {
                         return ERROR_FILE_NOT_FOUND;
                     }
                     *value = *found;
                     return ERROR_SUCCESS;
                 });
}

// Takes all names in one call, which gives a consistent list where an index loop could skip or
// repeat entries. The list is emptied first and so stays empty on failure.
LONG RegListSubkeys(HKEY key, std::vector<std::string>* names) {
    if (!names) {
        return ERROR_INVALID_PARAMETER;
    }
    names->clear();
    return OnKey(key, KEY_ENUMERATE_SUB_KEYS, RegOp::Enumerate, false,
                 [&](HiveFile&, const OpenKey&, const HiveKey& k) -> LONG {
                     for (const auto& [name, child] : k.Children()) {
                         names->push_back(name);
                     }
                     return ERROR_SUCCESS;
                 });
}

LONG RegListValues(HKEY key, std::vector<RegValue>* values) {
    if (!values) {
        return ERROR_INVALID_PARAMETER;
    }
    values->clear();
    return OnKey(key, KEY_QUERY_VALUE, RegOp::Enumerate, false,
                 [&](HiveFile&, const OpenKey&, const HiveKey& k) -> LONG {
                     *values = k.Values();
                     return ERROR_SUCCESS;
                 });
}

// Pairs each subkey's name with its value called name. Subkeys lacking that value are left out,
// and so are those with an injected Open failure, as if opening them one by one had failed.
LONG RegListSubkeyValues(HKEY key, const std::string& name,
                         std::vector<std::pair<std::string, RegValue>>* values) {
    if (!values) {
        return ERROR_INVALID_PARAMETER;
    }
    values->clear();
    return OnKey(key, KEY_ENUMERATE_SUB_KEYS | KEY_QUERY_VALUE, RegOp::Enumerate, false,
                 [&](HiveFile&, const OpenKey& open, const HiveKey& k) -> LONG {
                     std::vector<std::string> path;
                     for (const auto& [childName, child] : k.Children()) {
                         if (!Failures().empty()) {
                             path = open.path;
                             path.push_back(childName);
                             if (Injected(open.root, path, RegOp::Open)) {
                                 continue;
                             }
                         }
                         if (const RegValue* value = child->Value(name)) {
                             values->emplace_back(childName, *value);
                         }
                     }
                     return ERROR_SUCCESS;
                 });
}

// Accepts the long and the short spelling, and answers 0 for other names.
HKEY RootFromName(const std::string& name) {
    static const std::pair<const char*, HKEY> names[] = {
        {"HKEY_LOCAL_MACHINE", HKEY_LOCAL_MACHINE}, {"HKLM", HKEY_LOCAL_MACHINE},
        {"HKEY_CLASSES_ROOT", HKEY_CLASSES_ROOT},   {"HKCR", HKEY_CLASSES_ROOT},
        {"HKEY_CURRENT_USER", HKEY_CURRENT_USER},   {"HKCU", HKEY_CURRENT_USER},
    };
    for (const auto& [text, root] : names) {
        if (SameText(name, text)) {
            return root;
        }
    }
    return 0;
}

std::string RootName(HKEY root) {
    switch (root) {
        case HKEY_LOCAL_MACHINE:
            return "HKEY_LOCAL_MACHINE";
        case HKEY_CLASSES_ROOT:
            return "HKEY_CLASSES_ROOT";
        case HKEY_CURRENT_USER:
            return "HKEY_CURRENT_USER";
    }
    return {};
}

// *text is written only on success and must not be null, while error may be.
bool ExportRoot(HKEY root, std::string* text, std::string* error) {
    if (!IsRoot(root)) {
        if (error) {
            *error = "unknown root key " + std::to_string(root);
        }
        return false;
    }
    std::lock_guard lock(Mutex());
    HiveFile hive(root, false);
    if (hive.Status() != ERROR_SUCCESS) {
        if (error) {
            *error = hive.Error();
        }
        return false;
    }
    *text = FormatRegText(root, hive.Tree());
    return true;
}

// A failure yields an empty string, so callers that need the reason use the other overload.
std::string ExportRoot(HKEY root) {
    std::string text;
    return ExportRoot(root, &text, nullptr) ? text : std::string();
}

// Parsing finishes before the mutex or a hive is taken, so malformed text changes nothing. A text
// with a header but no keys succeeds without opening a hive.
bool ImportRegText(const std::string& text, std::string* error) {
    std::vector<RegTextKey> keys;
    std::string message;
    if (!ParseRegText(text, false, &keys, &message)) {
        if (error) {
            *error = message;
        }
        return false;
    }
    // Roots are locked in one fixed order, so two imports cannot deadlock each other.
    std::set<HKEY> roots;
    // A set keeps one entry per root however many keys name it, so each hive is opened once.
    for (const RegTextKey& key : keys) {
        roots.insert(key.root);
    }
    std::lock_guard lock(Mutex());
    std::vector<std::unique_ptr<HiveFile>> hives;
    for (HKEY root : roots) {
        hives.push_back(std::make_unique<HiveFile>(root, true));
        if (hives.back()->Status() != ERROR_SUCCESS) {
            if (error) {
                *error = hives.back()->Error();
            }
            return false;
        }
    }
    // ApplyRegText picks out the entries of its root and moves their values away. That is fine
    // here because each root is applied once.
    for (auto& hive : hives) {
        ApplyRegText(keys, hive->Root(), hive->Edit());
    }
    // All or nothing across roots: every new hive is written before any is renamed in.
    const auto fail = [&](const HiveFile& failed) {
        if (error) {
            *error = failed.Error();
        }
        for (auto& hive : hives) {
            hive->Discard();
        }
        return false;
    };
    for (auto& hive : hives) {
        if (hive->Prepare() != ERROR_SUCCESS) {
            return fail(*hive);
        }
    }
    for (std::size_t i = 0; i < hives.size(); ++i) {
        if (hives[i]->Install() != ERROR_SUCCESS) {
            // Takes back the hives already swapped in: if the third of three fails, i is 2 and
            // hives 0 and 1 are restored. After that, fail discards the prepared state of all of
            // them.
            for (std::size_t j = 0; j < i; ++j) {
                hives[j]->Restore();
            }
            return fail(*hives[i]);
        }
    }
    // Reached only when every install has worked, because up to that point an earlier hive may
    // still have to be restored.
    for (auto& hive : hives) {
        hive->Finish();
    }
    return true;
}

// The mutex is held just for the begin call, not for the life of the scope, so registry calls
// inside the scope can lock it themselves.
RegistryReadScope::RegistryReadScope() {
    std::lock_guard lock(Mutex());
    HiveFile::BeginReadBatch();
}

RegistryReadScope::~RegistryReadScope() {
    std::lock_guard lock(Mutex());
    HiveFile::EndReadBatch();
}

// For Open and Create the path is that of the key being opened or created; for Set and Enumerate
// it is the key behind the handle. It is split like a subKey, so doubled or trailing backslashes
// do not matter.
void InjectRegistryFailure(HKEY root, const std::string& path, RegOp op, LONG code) {
    std::lock_guard lock(Mutex());
    Failures().push_back({root, SplitKeyPath(path), op, code});
}

void ClearRegistryFailures() {
    std::lock_guard lock(Mutex());
    Failures().clear();
}

}  // namespace win
