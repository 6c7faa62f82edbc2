/*
 * Tests late-bound calls, in which a member is named by a string and its arguments are matched to
 * declared parameters at run time. Calls go through com::Invoke to a Target, which passes them on
 * to its DispatchTable; the table picks the handler by name and kind and gives it the bound
 * arguments. Most handlers answer with something that shows what they received, so the tests can
 * judge binding from the result. Failures surface as ComError numbers, which ErrorOf extracts.
 */
#include <gtest/gtest.h>

#include "com/Dispatch.h"

using com::InvokeKind;
using com::NamedArg;
using com::Variant;

namespace {

// Zero stands for no error, so a call that should have failed but did not shows up as a mismatch.
int ErrorOf(const std::function<void()>& f) {
    try {
        f();
    } catch (const com::ComError& e) {
        return e.Number();
    }
    return 0;
}

// Shows how the arguments were bound: each as its text, "-" for Missing.
std::string Bound(const std::vector<Variant>& args) {
    // For "a", "b" and an omitted third argument the result is "a,b,-", which makes the position
    // of a gap visible.
    std::string s;
    for (const Variant& a : args)
        s += (s.empty() ? "" : ",") + (a.IsMissing() ? "-" : a.ToString());
    return s;
}

// Its members cover the cases the tests need: required and optional parameters, a property that
// can be read and written, one that can just be read, and a method that writes to its argument. A
// true in a parameter's declaration marks it as optional.
class Target : public com::IDispatch {
  public:
    Target() {
        table_
            .Member("Move", InvokeKind::Method, {{"From"}, {"To"}, {"Count", true}},
                    [](std::vector<Variant>& args) { return Variant(Bound(args)); })
            .Member("Execute", InvokeKind::Method, {{"Configurator", true}, {"Parent", true}},
                    [](std::vector<Variant>& args) {
                        // Hands back a different configurator through the reference.
                        if (!args[0].IsMissing())
                            args[0].Assign(Variant("replaced"));
                        return Variant(true);
                    })
            .Member("Level", InvokeKind::PropertyGet, {},
                    [this](std::vector<Variant>&) { return Variant(level_); })
            .Member("Level", InvokeKind::PropertyPut, {{"levels"}},
                    [this](std::vector<Variant>& args) {
                        // The conversion comes before the assignment, so a text such as "ten"
                        // raises its error and leaves level_ as it was.
                        level_ = args.at(0).ToInt32();
                        return Variant();
                    })
            .Member("IsDone", InvokeKind::PropertyGet, {},
                    [](std::vector<Variant>&) { return Variant(false); });
    }
    Variant Invoke(const std::string& member, InvokeKind kind, std::vector<Variant> positional,
                   std::vector<NamedArg> named) override {
        return table_.Invoke(member, kind, std::move(positional), std::move(named));
    }

  private:
    com::DispatchTable table_;
    std::int32_t level_ = 10;
};

}  // namespace

TEST(Dispatch, BindsPositionalThenNamedArguments) {
    auto target = std::make_shared<Target>();
    // Positional arguments fill parameters from the left and names fill the rest in any order and
    // case. In the last case the first position is passed as Missing, which leaves From open for
    // the named argument.
    const struct {
        std::vector<Variant> positional;
        std::vector<NamedArg> named;
        const char* bound;
    } cases[] = {
        {{"a", "b", "c"}, {}, "a,b,c"},
        {{"a", "b"}, {}, "a,b,-"},
        {{"a"}, {{"to", "b"}}, "a,b,-"},
        {{}, {{"COUNT", 3}, {"To", "b"}, {"from", "a"}}, "a,b,3"},
        {{Variant::Missing(), "b"}, {{"From", "a"}}, "a,b,-"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(com::Invoke(target, "move", InvokeKind::Method, c.positional, c.named).ToString(),
                  c.bound);
    }
}

TEST(Dispatch, RaisesTheRuntimeErrors) {
    auto target = std::make_shared<Target>();
    // Numbers by cause: 438 for an unknown member or one without that kind, 448 for an unknown
    // name, 449 for a required parameter left open, 450 for too many arguments or a parameter
    // given twice, and 13 for a value of the wrong type. A property write without its value gives
    // 450, not 449.
    const struct {
        const char* member;
        InvokeKind kind;
        std::vector<Variant> positional;
        std::vector<NamedArg> named;
        int error;
    } cases[] = {
        {"Jump", InvokeKind::Method, {}, {}, 438},
        {"Move", InvokeKind::PropertyPut, {"a", "b"}, {}, 438},
        {"IsDone", InvokeKind::PropertyPut, {true}, {}, 438},
        {"Move", InvokeKind::Method, {"a"}, {{"Distance", 1}}, 448},
        {"Move", InvokeKind::Method, {"a"}, {}, 449},
        {"Move", InvokeKind::Method, {Variant::Missing(), "b"}, {}, 449},
        {"Move", InvokeKind::Method, {"a", "b", "c", "d"}, {}, 450},
        {"Move", InvokeKind::Method, {"a", "b"}, {{"from", "x"}}, 450},
        {"Level", InvokeKind::PropertyPut, {}, {}, 450},
        {"Level", InvokeKind::PropertyPut, {"ten"}, {}, 13},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(ErrorOf([&] { com::Invoke(target, c.member, c.kind, c.positional, c.named); }),
                  c.error)
            << c.member;
    }
    // A null target gives 91, while an object that exists but does not implement IDispatch gives
    // 438.
    EXPECT_EQ(ErrorOf([] { com::Invoke(nullptr, "Move"); }), 91);
    EXPECT_EQ(ErrorOf([] { com::Invoke(std::make_shared<com::IUnknown>(), "Move"); }), 438);
}

TEST(Dispatch, PropertiesAndMethodsAnswerEitherReadingKind) {
    auto target = std::make_shared<Target>();
    // The new value differs from the initial 10, so reading 25 proves that the write reached the
    // object.
    com::Invoke(target, "LEVEL", InvokeKind::PropertyPut, {Variant(25)});
    EXPECT_EQ(com::Invoke(target, "level", InvokeKind::PropertyGet).ToInt32(), 25);
    // The runtime reads a value with the method and property-get flags together.
    EXPECT_EQ(com::Invoke(target, "Level", InvokeKind::Method).ToInt32(), 25);
    EXPECT_FALSE(com::Invoke(target, "IsDone", InvokeKind::Method).ToBool());
    // Works in the other direction too: a member declared as a method answers a property read.
    EXPECT_TRUE(com::Invoke(target, "Execute", InvokeKind::PropertyGet).ToBool());
}

TEST(Dispatch, WritesByReferenceArgumentsBackToTheCaller) {
    auto target = std::make_shared<Target>();
    Variant configurator("mine");
    Variant byValue("mine");
    // The reference is passed by name and the handler finds it at args[0], so it has to survive
    // binding for the assignment to reach configurator.
    EXPECT_TRUE(com::Invoke(target, "Execute", InvokeKind::Method, {},
                            {{"Parent", "window"}, {"configurator", Variant::Ref(configurator)}})
                    .ToBool());
    EXPECT_EQ(configurator.ToString(), "replaced");
    // The argument list holds a copy of byValue, and the handler's assignment changes that copy.
    com::Invoke(target, "Execute", InvokeKind::Method, {byValue});
    EXPECT_EQ(byValue.ToString(), "mine");
}
