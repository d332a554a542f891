#pragma once
// Detaches a control's handler for a scope, as QSignalBlocker does for a Qt
// object's signals: a state set in code inside the scope runs no handler.
// The handler is attached again when the scope ends, also when an exception
// leaves it.

#include <utility>

template <class Handler> class DetachedHandler {
  public:
    explicit DetachedHandler(Handler& handler) : place(handler), saved(std::move(handler)) {
        place = nullptr;
    }
    ~DetachedHandler() { place = std::move(saved); }
    DetachedHandler(const DetachedHandler&) = delete;
    DetachedHandler& operator=(const DetachedHandler&) = delete;

  private:
    Handler& place;
    Handler saved;
};
