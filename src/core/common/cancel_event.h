#pragma once
// Cancellation flag set by the UI and polled by long work between items.
#include <atomic>
#include <memory>

namespace corvela {

class CancelEvent {
 public:
  void set() { flag_.store(true, std::memory_order_release); }
  void clear() { flag_.store(false, std::memory_order_release); }
  bool is_set() const { return flag_.load(std::memory_order_acquire); }

 private:
  std::atomic<bool> flag_{false};
};

using CancelEventPtr = std::shared_ptr<CancelEvent>;

inline CancelEventPtr novo_cancel_event() { return std::make_shared<CancelEvent>(); }

}  // namespace corvela
