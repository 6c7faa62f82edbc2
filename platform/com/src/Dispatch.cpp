#include "com/Dispatch.h"

#include <optional>

#include "com/Text.h"

namespace com {

namespace {

// A call that reads a value may name a method or a property get: the runtime asks for
// both at once. A put only finds a put.
bool KindServes(InvokeKind entry, InvokeKind call) {
    if (call == InvokeKind::PropertyPut || entry == InvokeKind::PropertyPut)
        return entry == call;
    return true;
}

}  // namespace

DispatchTable& DispatchTable::Member(const std::string& name, InvokeKind kind,
                                     std::vector<Param> params, Handler handler) {
    entries_.push_back({name, kind, std::move(params), std::move(handler)});
    return *this;
}

Variant DispatchTable::Invoke(const std::string& member, InvokeKind kind,
                              std::vector<Variant> positional, std::vector<NamedArg> named) const {
    const Entry* entry = nullptr;
    for (const Entry& e : entries_) {
        if (!SameText(e.name, member) || !KindServes(e.kind, kind))
            continue;
        // The exact kind wins over a method standing in for a property get and back.
        if (!entry || e.kind == kind)
            entry = &e;
        if (e.kind == kind)
            break;
    }
    if (!entry)
        throw ComError::Runtime(438);

    // A put's new value is its last positional argument and binds to its last parameter.
    std::vector<Param> params = entry->params;
    std::optional<Variant> newValue;
    if (kind == InvokeKind::PropertyPut) {
        if (positional.empty())
            throw ComError::Runtime(450);
        newValue = std::move(positional.back());
        positional.pop_back();
        if (!params.empty())
            params.pop_back();
    }

    if (positional.size() > params.size())
        throw ComError::Runtime(450);
    std::vector<Variant> args(params.size(), Variant::Missing());
    std::vector<bool> given(params.size(), false);
    for (std::size_t i = 0; i < positional.size(); ++i) {
        // A left-out positional argument (Missing) may still be given by name.
        given[i] = !positional[i].IsMissing();
        args[i] = std::move(positional[i]);
    }
    for (NamedArg& arg : named) {
        std::size_t i = 0;
        while (i < params.size() && !SameText(params[i].name, arg.name))
            ++i;
        if (i == params.size())
            throw ComError::Runtime(448);
        // One parameter given twice, by position and by name.
        if (given[i])
            throw ComError::Runtime(450);
        args[i] = std::move(arg.value);
        given[i] = true;
    }
    for (std::size_t i = 0; i < params.size(); ++i) {
        if (!params[i].optional && args[i].IsMissing())
            throw ComError::Runtime(449);
    }
    if (newValue)
        args.push_back(std::move(*newValue));
    return entry->handler(args);
}

Variant Invoke(const ObjectPtr& object, const std::string& member, InvokeKind kind,
               std::vector<Variant> positional, std::vector<NamedArg> named) {
    if (!object)
        throw ComError::Runtime(91);
    auto dispatch = std::dynamic_pointer_cast<IDispatch>(object);
    if (!dispatch)
        throw ComError::Runtime(438);
    return dispatch->Invoke(member, kind, std::move(positional), std::move(named));
}

}  // namespace com
