#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <optional>
#include <string>

#include "StoreTesting.h"
#include "store/CTolvanerConfigurator.h"
#include "store/IviConfig.h"

namespace {

using store::CConfigTree;
using store::CTolvanerConfigurator;
using store_testing::Dump;
using store_testing::Raised;

constexpr std::int32_t kInvalidName = com::Hr(0x80040208);

class TransactionMachine : public store_testing::StoreMachine {
  public:
    TransactionMachine() {
        WriteC(kIviConf,
               "[VInstr->A]\r\nHardware = Hardware->H\r\n[Hardware->H]\r\nResourceDesc = \r\n"
               "[Driver->D]\r\nPrefix = d\r\n");
    }
};

// A tree whose one request is refused (an instrument without an own name).
CConfigTree::Ptr FailingTree() {
    auto root = CConfigTree::Create();
    root->Add("TolvanerConfiguratorOperation")->Add("VInstr->");
    return root;
}

enum class Start { New, AfterRollBack, Open, Stale };
// TakeLock and ReturnLock: the edit lock's forms of Begin and RollBack, which build no view.
enum class Request { Begin, CommitEmpty, CommitFailing, RollBack, TakeLock, ReturnLock };
enum class After { Idle, Open, Stale };

// Brings a configurator into a state; an open or stale transaction is one of view type 4.
void Prepare(CTolvanerConfigurator& c, Start start) {
    switch (start) {
        case Start::New:
            break;
        case Start::AfterRollBack:
            c.BeginTransaction(4);
            c.RollBackTransaction();
            break;
        case Start::Open:
            c.BeginTransaction(4);
            break;
        case Start::Stale:
            c.BeginTransaction(4);
            EXPECT_EQ(Raised([&] { c.CommitTransaction(FailingTree()); }).Number(), kInvalidName);
            break;
    }
}

// Runs the request; answers the error number (0 for none) and the view it answered.
std::int32_t Apply(CTolvanerConfigurator& c, Request request, CConfigTree::Ptr* view) {
    try {
        switch (request) {
            case Request::Begin:
                *view = c.BeginTransaction(1);
                break;
            case Request::CommitEmpty:
                c.CommitTransaction(CConfigTree::Create());
                break;
            case Request::CommitFailing:
                c.CommitTransaction(FailingTree());
                break;
            case Request::RollBack:
                *view = c.RollBackTransaction();
                break;
            case Request::TakeLock:
                *view = c.TakeEditLock(1);
                break;
            case Request::ReturnLock:
                c.ReturnEditLock();
                break;
        }
    } catch (const com::ComError& e) {
        EXPECT_EQ(e.Number() == 5, e.Source() == "CTolvanerConfigurator") << e.Source();
        return e.Number();
    }
    return 0;
}

TEST(ConfiguratorTransaction, StateTable) {
    const struct {
        Start start;
        Request request;
        std::int32_t error;
        std::optional<std::int32_t> answered;  // the view type of the view answered
        After after;
        std::int32_t afterType;  // the view type a roll-back then answers
    } rows[] = {
        {Start::New, Request::Begin, 0, 1, After::Open, 1},
        {Start::New, Request::CommitEmpty, 0, {}, After::Idle, -1},
        {Start::New, Request::CommitFailing, kInvalidName, {}, After::Idle, 0},
        {Start::New, Request::RollBack, 0, 0, After::Idle, -1},
        {Start::AfterRollBack, Request::Begin, 0, 1, After::Open, 1},
        {Start::AfterRollBack, Request::CommitEmpty, 0, {}, After::Idle, -1},
        {Start::AfterRollBack, Request::CommitFailing, kInvalidName, {}, After::Idle, -1},
        {Start::AfterRollBack, Request::RollBack, 0, -1, After::Idle, -1},
        {Start::Open, Request::Begin, 5, {}, After::Open, 4},
        {Start::Open, Request::CommitEmpty, 0, {}, After::Idle, -1},
        {Start::Open, Request::CommitFailing, kInvalidName, {}, After::Stale, 0},
        {Start::Open, Request::RollBack, 0, 4, After::Idle, -1},
        {Start::Stale, Request::Begin, 0, 1, After::Open, 1},
        {Start::Stale, Request::CommitEmpty, 5, {}, After::Stale, 0},
        {Start::Stale, Request::CommitFailing, 5, {}, After::Stale, 0},
        {Start::Stale, Request::RollBack, 5, {}, After::Stale, 0},
        // The edit lock's forms change the state as Begin and RollBack do; the lock
        // answers a bare root (the view of type -1).
        {Start::New, Request::TakeLock, 0, -1, After::Open, 1},
        {Start::New, Request::ReturnLock, 0, {}, After::Idle, -1},
        {Start::AfterRollBack, Request::TakeLock, 0, -1, After::Open, 1},
        {Start::Open, Request::TakeLock, 5, {}, After::Open, 4},
        {Start::Open, Request::ReturnLock, 0, {}, After::Idle, -1},
        {Start::Stale, Request::TakeLock, 0, -1, After::Open, 1},
        {Start::Stale, Request::ReturnLock, 5, {}, After::Stale, 0},
    };
    TransactionMachine machine;
    int row = 0;
    for (const auto& r : rows) {
        SCOPED_TRACE("row " + std::to_string(++row));
        // Two runs of the row: one probes with a roll-back, the other with a begin.
        CTolvanerConfigurator c;
        Prepare(c, r.start);
        CConfigTree::Ptr view;
        EXPECT_EQ(Apply(c, r.request, &view), r.error);
        if (r.answered) {
            EXPECT_EQ(Dump(view), Dump(c.GetView(*r.answered)));
        } else {
            EXPECT_FALSE(view);
        }
        if (r.after == After::Stale) {
            EXPECT_EQ(Apply(c, Request::RollBack, &view), 5);
        } else {
            ASSERT_EQ(Apply(c, Request::RollBack, &view), 0);
            EXPECT_EQ(Dump(view), Dump(c.GetView(r.afterType)));
        }

        CTolvanerConfigurator other;
        Prepare(other, r.start);
        Apply(other, r.request, &view);
        EXPECT_EQ(Apply(other, Request::Begin, &view), r.after == After::Open ? 5 : 0);
    }
}

// The table's views differ, so each of its view checks tells the types apart.
TEST(ConfiguratorTransaction, TheTablesViewsDiffer) {
    TransactionMachine machine;
    CTolvanerConfigurator c;
    EXPECT_EQ(c.MaxLevels(), 10);
    const std::string all = Dump(c.GetView(0));
    const std::string none = Dump(c.GetView(-1));
    const std::string instruments = Dump(c.GetView(1));
    const std::string hardware = Dump(c.GetView(4));
    EXPECT_EQ(none, "\\\n");
    EXPECT_NE(all, instruments);
    EXPECT_NE(all, hardware);
    EXPECT_NE(instruments, hardware);
    EXPECT_NE(instruments, none);
}

// A commit of no tree fails with 91 once the token is back: the transaction is stale.
TEST(ConfiguratorTransaction, CommitOfNoTree) {
    TransactionMachine machine;
    CTolvanerConfigurator c;
    c.BeginTransaction(1);
    const com::ComError e = Raised([&] { c.CommitTransaction(nullptr); });
    EXPECT_EQ(e.Number(), 91);
    EXPECT_EQ(Raised([&] { c.RollBackTransaction(); }).Number(), 5);
    EXPECT_NO_THROW(c.BeginTransaction(1));
}

// The lock is per configurator; one released with its transaction open writes nothing.
TEST(ConfiguratorTransaction, ConfiguratorsAreIndependentAndWriteNothing) {
    TransactionMachine machine;
    const auto file = machine.Root() / "drives/c" / store_testing::StoreMachine::kIviConf;
    const std::string before = machine.ReadC(store_testing::StoreMachine::kIviConf);
    const auto written = std::filesystem::last_write_time(file);
    {
        auto first = std::make_shared<CTolvanerConfigurator>();
        CTolvanerConfigurator second;
        first->BeginTransaction(1);
        EXPECT_NO_THROW(second.BeginTransaction(1));
        auto tree = CConfigTree::Create();
        tree->Add("TolvanerConfiguratorOperation")->Add("Hardware->New");
        first->CommitTransaction(tree);
        EXPECT_TRUE(first->GetIviConfig()->FindItem("Hardware->New"));
        EXPECT_FALSE(second.GetIviConfig()->FindItem("Hardware->New"));
        first->BeginTransaction(1);
        first.reset();
    }
    EXPECT_EQ(machine.ReadC(store_testing::StoreMachine::kIviConf), before);
    EXPECT_EQ(std::filesystem::last_write_time(file), written);
}

}  // namespace
