// Late binding: Invoke by member name with positional and named arguments.
//
// Named arguments match parameter names without regard to case; a left-out optional
// argument arrives as Missing; a by-reference argument (Variant::Ref) is written back to
// the caller's variable. The runtime's errors: 438 no such member, 448 no such named
// argument, 449 a required argument missing, 450 too many arguments, 13 a type mismatch.
#pragma once

#include <functional>
#include <string>
#include <utility>
#include <vector>

#include "com/Variant.h"

namespace com {

enum class InvokeKind { Method, PropertyGet, PropertyPut };

struct NamedArg {
    std::string name;
    Variant value;
};

class IDispatch : public virtual IUnknown {
  public:
    // args: the bound arguments in parameter order, Missing where left out.
    virtual Variant Invoke(const std::string& member, InvokeKind kind,
                           std::vector<Variant> positional, std::vector<NamedArg> named) = 0;
};

// A member table for objects that implement IDispatch: each member lists its parameter
// names and whether each is optional; the handler gets the arguments bound to the
// parameter order (Missing for left-out optionals). A property put's parameter list ends
// with its value's parameter (or is empty); the caller's last positional argument is the
// new value, and the handler gets it as its last argument. A call of kind Method finds a
// PropertyGet member and the other way round, as the runtime asks for both at once.
class DispatchTable {
  public:
    struct Param {
        std::string name;
        bool optional = false;
    };
    using Handler = std::function<Variant(std::vector<Variant>& args)>;

    DispatchTable& Member(const std::string& name, InvokeKind kind, std::vector<Param> params,
                          Handler handler);
    Variant Invoke(const std::string& member, InvokeKind kind, std::vector<Variant> positional,
                   std::vector<NamedArg> named) const;

  private:
    struct Entry {
        std::string name;
        InvokeKind kind;
        std::vector<Param> params;
        Handler handler;
    };
    std::vector<Entry> entries_;
};

// Calls a member of an object late-bound; an object without IDispatch raises 438, a null
// object 91.
Variant Invoke(const ObjectPtr& object, const std::string& member,
               InvokeKind kind = InvokeKind::Method, std::vector<Variant> positional = {},
               std::vector<NamedArg> named = {});

}  // namespace com
