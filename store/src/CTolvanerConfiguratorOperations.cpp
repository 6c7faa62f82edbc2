// The operation-node interpreter: the edits a committed tree asks for, applied to the
// configurator's stores in memory.
#include "com/ComError.h"
#include "com/Text.h"
#include "store/CConfigTreeIterator.h"
#include "store/CTolvanerConfigurator.h"
#include "store/IviConfig.h"
#include "store/moduleInstCnfg.h"

namespace store {

namespace {

constexpr const char* kSource = "CTolvanerConfigurator";
constexpr const char* kOperationNode = "TolvanerConfiguratorOperation";
constexpr std::int32_t kNameExists = com::Hr(0x80040207);

struct SplitName {
    explicit SplitName(const std::string& name) { SplitSectionName(name, typeWord, ownName); }
    std::string typeWord;
    std::string ownName;
};

// The text a leaf gives its key. Null is refused as invalid use of Null; an object or an
// array has no text and is refused as a type mismatch.
std::string AttributeText(const com::Variant& value) {
    if (value.IsNull())
        throw com::ComError::Runtime(94, kSource);
    if (value.IsObject() || value.IsArray())
        throw com::ComError::Runtime(13, kSource);
    return value.ToString();
}

}  // namespace

void CTolvanerConfigurator::ApplyOperations(const CConfigTree::Ptr& view) {
    if (!view)
        throw com::ComError::Runtime(91, kSource);
    const auto walk = view->CreateIterator(ITERATOR_TRAVERSAL_PREORDER);
    for (CConfigTree::Ptr node = walk->FirstItem(); node; node = walk->NextItem()) {
        if (com::SameText(node->Name(), kOperationNode))
            ApplyOperationNode(node);
    }
}

void CTolvanerConfigurator::ApplyOperationNode(const CConfigTree::Ptr& op) {
    const CConfigTree::Ptr target = op->Parent();
    if (!target)
        throw com::ComError::Runtime(91, kSource);
    const SplitName targetName(target->Name());
    const std::int32_t requests = op->ChildCount();
    for (std::int32_t i = 1; i <= requests; ++i) {
        const CConfigTree& request = *op->ChildAt(i);
        const SplitName requestName(request.Name());
        if (com::SameText(target->Name(), "\\")) {
            DoAddOperation(request);
        } else if (!requestName.ownName.empty() || GetSectionTypeCode(requestName.typeWord) !=
                                                       GetSectionTypeCode(targetName.typeWord)) {
            DoChangeOperation(*target, request);
        } else {
            DoRemoveOperation(*target);
        }
    }
}

void CTolvanerConfigurator::DoAddOperation(const CConfigTree& request) {
    const std::string& name = request.Name();
    switch (GetSectionTypeCode(name)) {
        case Kind_VInstr:
            ivi_->AddNewInstrument(name, "", "", "", "", "", "", "", false, true, true, true, true,
                                   false, true, true, true);
            break;
        case Kind_Driver:
            ivi_->AddNewDriver(name, "", "", "", "", false, "");
            break;
        case Kind_Hardware:
            ivi_->AddNewHardware(name, "", "");
            break;
        case Kind_Visa:
            ivi_->AddNewVisaResource(name, "");
            break;
        default:
            // Other kinds are not made here; the request still sets the keys of an
            // existing item of that name.
            break;
    }
    SetAttributes(request);
    ivi_->SetCurrentItem(name);
}

void CTolvanerConfigurator::DoRemoveOperation(const CConfigTree& target) {
    ivi_->RemoveSection(target.Name(), false);
    if (com::SameText(ivi_->CurrentItemName(), target.Name()))
        ivi_->SetCurrentItem("");
}

void CTolvanerConfigurator::DoChangeOperation(const CConfigTree& target,
                                              const CConfigTree& request) {
    if (GetSectionTypeCode(target.Name()) != GetSectionTypeCode(request.Name()))
        return;
    DoChangeNameOperation(target, request);
    SetAttributes(request);
    ivi_->SetCurrentItem(request.Name());
}

void CTolvanerConfigurator::DoChangeNameOperation(const CConfigTree& target,
                                                  const CConfigTree& request) {
    const std::string& oldName = target.Name();
    const std::string& newName = request.Name();
    if (newName == oldName)
        return;
    const std::int32_t kind = GetSectionTypeCode(oldName);
    try {
        if (kind == Kind_Visa) {
            ivi_->AddNewVisaResource(newName, "");
        } else if (kind == Kind_Hardware) {
            ivi_->AddNewHardware(newName, "", "");
        } else {
            ivi_->ChangeName(oldName, newName);
        }
    } catch (const com::ComError& e) {
        if (e.Number() != kNameExists)
            throw;
        // Hardware and VISA resources are added anew, and one of that name that exists
        // already takes the request's keys. A rename onto another item's name is refused:
        // its keys belong to the item being renamed, not to the other one. A change of
        // letter case alone names the item itself, which keeps its name.
        if (kind != Kind_Visa && kind != Kind_Hardware && !com::SameText(oldName, newName))
            throw;
    }
}

void CTolvanerConfigurator::SetAttributes(const CConfigTree& request) {
    const auto values =
        request.Value().IsObject() ? request.Value().ToObjectAs<CConfigTree>() : nullptr;
    if (!values)
        return;
    const std::string& name = request.Name();
    const bool resource = GetSectionTypeCode(name) == Kind_Visa;
    const std::string ownName = SplitName(name).ownName;
    const std::int32_t leaves = values->ChildCount();
    for (std::int32_t i = 1; i <= leaves; ++i) {
        const CConfigTree& leaf = *values->ChildAt(i);
        const std::string text = AttributeText(leaf.Value());
        // A resource's name is the request's own; a Name leaf naming another resource (one
        // copied from the view of the resource being renamed) would rename the new one.
        if (resource && com::SameText(leaf.Name(), "Name") && text != ownName)
            continue;
        ivi_->ChangeKeyValue(name, leaf.Name(), text);
    }
}

}  // namespace store
