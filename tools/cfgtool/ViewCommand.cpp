// cfgtool view N [--maxlevels M]: prints GetView(N) of a configurator made on the machine
// folder: one line per node in pre-order, two blanks of indent per level below the root,
// the node's name; the leaves of its value tree follow it, two blanks further in, as
// "@name=value".
#include <charconv>
#include <cstdint>
#include <cstdio>
#include <optional>
#include <string>

#include "Commands.h"
#include "com/ComError.h"
#include "store/CConfigTree.h"
#include "store/CConfigTreeIterator.h"
#include "store/CTolvanerConfigurator.h"

namespace cfgtool {

namespace {

std::optional<std::int32_t> Number(const std::string& text) {
    std::int32_t value = 0;
    const char* end = text.data() + text.size();
    const auto [at, error] = std::from_chars(text.data(), end, value);
    if (text.empty() || error != std::errc() || at != end)
        return std::nullopt;
    return value;
}

void Line(std::size_t indent, const std::string& text) {
    std::printf("%s%s\n", std::string(indent, ' ').c_str(), text.c_str());
}

// The view's own walk, so that a deep view needs no deep recursion here.
void Print(const store::CConfigTree::Ptr& root) {
    const auto walk = root->CreateIterator(store::ITERATOR_TRAVERSAL_PREORDER);
    for (auto node = walk->FirstItem(); node; node = walk->NextItem()) {
        const auto indent = static_cast<std::size_t>(2 * (node->Depth() - root->Depth()));
        Line(indent, node->Name());
        const com::Variant value = node->Value();
        const auto values = value.IsObject() ? value.ToObjectAs<store::CConfigTree>() : nullptr;
        if (!values)
            continue;
        for (std::int32_t i = 1; i <= values->ChildCount(); ++i) {
            const store::CConfigTree& leaf = *values->ChildAt(i);
            const com::Variant text = leaf.Value();
            Line(indent + 2, "@" + leaf.Name() + "=" + (text.IsString() ? text.ToString() : ""));
        }
    }
}

}  // namespace

int ViewCommand(const Args& args) {
    std::optional<std::int32_t> view;
    std::optional<std::int32_t> levels;
    if (args.size() == 1 || (args.size() == 3 && args[1] == "--maxlevels")) {
        view = Number(args[0]);
        levels = args.size() == 3 ? Number(args[2]) : std::optional<std::int32_t>(10);
    }
    if (!view || !levels) {
        std::fputs("usage: cfgtool view N [--maxlevels M]\n", stderr);
        return 2;
    }
    try {
        store::CTolvanerConfigurator configurator;
        configurator.MaxLevels(*levels);
        Print(configurator.GetView(*view));
    } catch (const com::ComError& e) {
        std::fprintf(stderr, "0x%08X %s\n", static_cast<unsigned>(e.Number()),
                     e.Description().c_str());
        return 1;
    }
    return 0;
}

}  // namespace cfgtool
