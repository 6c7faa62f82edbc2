/*
 * Runs one configuration session from settings to commit. Initialize obtains the configurator,
 * Update routes a bag of settings into the instruments, and Save has them write their changes and
 * commits the tree. The state enforces that order: Update needs Initialized and Save needs
 * Updated. Connections, resources and drivers are filled on first use from views, while the
 * instruments are filled from the tree of a transaction, so the first call for them opens it.
 * RollBack ends a transaction for which no commit was attempted.
 */
#include "wizard/CConfigurator.h"

#include "WizardErrors.h"
#include "com/Activation.h"
#include "com/Text.h"
#include "store/CConfigTreeIterator.h"
#include "store/CTolvanerConfigurator.h"
#include "wizard/CConnections.h"
#include "wizard/CDrivers.h"
#include "wizard/CInstruments.h"
#include "wizard/CResources.h"
#include "wizard/modWizard.h"

namespace wizard {

namespace {

constexpr const char* kClass = "CConfigurator";

// Made and kept before it is filled, so that a collection whose tree could not be had
// stays held, uninitialised.
template <typename Collection, typename Fill>
std::shared_ptr<Collection> OnFirstUse(std::shared_ptr<Collection>& held, Fill fill) {
    if (!held) {
        held = std::make_shared<Collection>();
        // If the fill raises, the collection is already held, so the next call returns it unfilled
        // and does not ask the configurator again.
        held->Initialize(fill());
    }
    return held;
}

// An existing VISA resource that a new instrument shares is an item of a view snapshot,
// which is never committed: the changes of its own settings (the serial settings of an
// ASRL resource) are copied into the committed tree, under a node of the resource's name,
// where the configurator applies them to that resource. A renamed resource is not.
void GraftResourceChanges(const store::CConfigTree::Ptr& snapshot,
                          const store::CConfigTree::Ptr& committed) {
    // No snapshot means the collection was never asked for or never filled, so it holds no edits.
    if (!snapshot)
        return;
    const auto walk = snapshot->CreateIterator(store::ITERATOR_TRAVERSAL_PREORDER);
    for (auto node = walk->FirstItem(); node; node = walk->NextItem()) {
        // The walk is preorder over the whole snapshot, so a resource is found at any depth, such
        // as below the asset that uses it.
        if (!com::StartsWithText(node->Name(), "Visa->"))
            continue;
        const auto operation = FindOperationNode(node);
        if (!operation)
            continue;
        // Child positions start at 1. An entry counts only if it bears the node's own name and
        // holds an object, which is how entries for a renamed resource are passed over.
        for (std::int32_t i = 1; i <= operation->ChildCount(); ++i) {
            const auto entry = operation->ChildAt(i);
            if (!com::SameText(entry->Name(), node->Name()) || !entry->Value().IsObject())
                continue;
            store::CConfigTree::Ptr target;
            // Only direct children of the committed root are searched, and a node found there is
            // reused instead of adding a second one of the same name.
            for (std::int32_t j = 1; j <= committed->ChildCount() && !target; ++j) {
                if (com::SameText(committed->ChildAt(j)->Name(), node->Name()))
                    target = committed->ChildAt(j);
            }
            if (!target)
                target = committed->Add(node->Name());
            auto into = FindOperationNode(target);
            if (!into)
                into = target->Add(kOperationNodeName);
            into->Add(entry->Name(), entry->Value());
        }
    }
}

}  // namespace

CConfigurator::CConfigurator() = default;

CConfigurator::~CConfigurator() {
    // The collections hold trees that came from the configurator, so they are released before it,
    // whatever order the members are declared in.
    instruments_.reset();
    drivers_.reset();
    connections_.reset();
    resources_.reset();
    configurator_.reset();
}

void CConfigurator::Initialize() {
    // A configurator set beforehand is kept; a new one is created only when there is none.
    if (!configurator_) {
        configurator_ =
            com::CreateInstanceAs<store::CTolvanerConfigurator>(store::CLSID_CTolvanerConfigurator);
    }
    if (configurator_)
        state_ = State_Initialized;
}

void CConfigurator::Update(const CSettingsPtr& settings) {
    if (state_ != State_Initialized)
        throw NotInitialized(kClass);
    if (!settings)
        throw EmptySettings(kClass);
    // An empty bag opens no transaction here but still moves the state to Updated; Save then opens
    // it through Instruments.
    if (settings->Count() > 0)
        Instruments()->Update(settings);
    state_ = State_Updated;
}

store::CConfigTree::Ptr CConfigurator::Save() {
    if (state_ != State_Updated)
        throw com::ComError(5, kClass,
                            std::string("This instance of ") + kClass + " is not updated.");
    const store::CConfigTree::Ptr tree = Instruments()->Save();
    // The members are read directly, not through Connections and Resources, so that saving does
    // not load a view nobody used.
    for (const auto& snapshot : {connections_ ? connections_->Tree() : nullptr,
                                 resources_ ? resources_->Tree() : nullptr}) {
        GraftResourceChanges(snapshot, tree);
    }
    // Set before the commit, so that a commit that raises still counts as attempted and RollBack
    // leaves it alone.
    commitAttempted_ = true;
    Configurator()->CommitTransaction(tree);
    state_ = State_Saved;
    return tree;
}

void CConfigurator::RollBack() {
    // Filled instruments are the sign that BeginTransaction succeeded; without them there is
    // nothing to roll back.
    if (commitAttempted_ || rolledBack_ || !configurator_ || !instruments_ ||
        !instruments_->IsInitialized()) {
        return;
    }
    // Set before the call, so a rollback that raises is not tried a second time.
    rolledBack_ = true;
    try {
        configurator_->RollBackTransaction();
    } catch (const com::ComError& e) {
        // Error 5 from the rollback is swallowed; other numbers reach the caller.
        if (e.Number() != 5)
            throw;
    }
}

const ConfiguratorPtr& CConfigurator::Configurator() const {
    if (!configurator_)
        throw NotInitialized(kClass);
    return configurator_;
}

void CConfigurator::Configurator(ConfiguratorPtr configurator) {
    // A configurator can be set only before Initialize, because collections filled later take
    // their trees from it.
    if (state_ != State_New)
        throw AlreadyInitialized(kClass);
    configurator_ = std::move(configurator);
}

std::shared_ptr<CConnections> CConfigurator::Connections() {
    return OnFirstUse(connections_,
                      [&] { return Configurator()->GetView(store::Configurator_Hardware); });
}

std::shared_ptr<CResources> CConfigurator::Resources() {
    return OnFirstUse(resources_,
                      [&] { return Configurator()->GetView(store::Configurator_VISAResource); });
}

std::shared_ptr<CDrivers> CConfigurator::Drivers() {
    return OnFirstUse(
        drivers_, [&] { return Configurator()->GetView(store::Configurator_InstrumentDriver); });
}

std::shared_ptr<CInstruments> CConfigurator::Instruments() {
    return OnFirstUse(instruments_, [&] {
        return Configurator()->BeginTransaction(store::Configurator_VirtualInstrument);
    });
}

}  // namespace wizard
