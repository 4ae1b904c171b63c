// An unbounded channel with many senders and one receiver: workers send their
// results to the GUI thread without ever blocking on it. A send fails once the
// receiving end is gone (the window has closed).
#pragma once
#include <deque>
#include <memory>
#include <mutex>
#include <optional>
#include <utility>

namespace torven {

template <class T>
class ChannelReceiver;

template <class T>
struct ChannelState {
    std::mutex lock;
    std::deque<T> items;
    bool is_receiver_alive = true;
};

template <class T>
class ChannelSender {
  public:
    explicit ChannelSender(std::shared_ptr<ChannelState<T>> state) : state_(std::move(state)) {}
    bool send(T item) const {
        std::lock_guard hold(state_->lock);
        if (!state_->is_receiver_alive) return false;
        state_->items.push_back(std::move(item));
        return true;
    }

  private:
    std::shared_ptr<ChannelState<T>> state_;
};

template <class T>
class ChannelReceiver {
  public:
    explicit ChannelReceiver(std::shared_ptr<ChannelState<T>> state) : state_(std::move(state)) {}
    ChannelReceiver(ChannelReceiver&&) noexcept = default;
    ChannelReceiver& operator=(ChannelReceiver&&) noexcept = default;
    ~ChannelReceiver() {
        if (!state_) return;
        std::lock_guard hold(state_->lock);
        state_->is_receiver_alive = false;
        state_->items.clear();
    }
    std::optional<T> try_receive() {
        std::lock_guard hold(state_->lock);
        if (state_->items.empty()) return std::nullopt;
        T item = std::move(state_->items.front());
        state_->items.pop_front();
        return item;
    }

  private:
    std::shared_ptr<ChannelState<T>> state_;
};

template <class T>
std::pair<ChannelSender<T>, ChannelReceiver<T>> make_channel() {
    auto state = std::make_shared<ChannelState<T>>();
    return {ChannelSender<T>(state), ChannelReceiver<T>(state)};
}

}  // namespace torven
