#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "ui/Event.h"

// A raise calls the handlers connected when it began, in order, with few handlers and with
// many: one may disconnect a later one, connect another or destroy the event meanwhile.
TEST(Event, RaiseCallsTheHandlersItBeganWith) {
    for (const int count : {2, 4, 7}) {
        auto event = std::make_unique<ui::Event<int>>();
        std::vector<std::string> log;
        std::vector<int> ids;
        for (int i = 0; i < count; ++i) {
            ids.push_back(event->Connect([&, i](int v) {
                log.push_back(std::to_string(i) + ":" + std::to_string(v));
                if (i == 0) {
                    event->Disconnect(ids[1]);
                    event->Connect([&](int) { log.push_back("new"); });
                }
                if (i == count - 1)
                    event.reset();
            }));
        }
        event->Raise(5);
        ASSERT_EQ(event, nullptr) << count;
        ASSERT_EQ(log.size(), static_cast<std::size_t>(count)) << count;
        EXPECT_EQ(log.front(), "0:5");
        EXPECT_EQ(log[1], "1:5");
        EXPECT_EQ(log.back(), std::to_string(count - 1) + ":5");
    }
}
