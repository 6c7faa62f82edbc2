// An event of a control or form: handlers connected in order, raised in that order.
//
// Raise works on a copy of the handler list, so a handler may connect or disconnect
// handlers, or destroy the object that owns the event, while it runs.
#pragma once

#include <array>
#include <cstddef>
#include <functional>
#include <memory>
#include <utility>
#include <vector>

namespace ui {

template <typename... Args>
class Event {
  public:
    using Handler = std::function<void(Args...)>;

    int Connect(Handler handler) {
        handlers_.push_back({++lastId_, std::make_shared<Handler>(std::move(handler))});
        return lastId_;
    }
    void Disconnect(int id) {
        std::erase_if(handlers_, [id](const Slot& s) { return s.id == id; });
    }
    void DisconnectAll() { handlers_.clear(); }
    bool HasHandlers() const { return !handlers_.empty(); }

    void Raise(Args... args) const {
        // The copy of a few handlers stays off the heap: events are raised once a node.
        constexpr std::size_t kFew = 4;
        if (handlers_.size() <= kFew) {
            std::array<std::shared_ptr<Handler>, kFew> copy;
            const std::size_t count = handlers_.size();
            for (std::size_t i = 0; i < count; ++i)
                copy[i] = handlers_[i].handler;
            for (std::size_t i = 0; i < count; ++i)
                (*copy[i])(args...);
            return;
        }
        const std::vector<Slot> copy = handlers_;
        for (const Slot& s : copy)
            (*s.handler)(args...);
    }

  private:
    struct Slot {
        int id;
        std::shared_ptr<Handler> handler;
    };
    std::vector<Slot> handlers_;
    int lastId_ = 0;
};

}  // namespace ui
