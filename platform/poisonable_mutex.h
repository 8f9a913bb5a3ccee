#pragma once

#include <exception>
#include <mutex>
#include <string>
#include <utility>

#include "platform/panic.h"

namespace zorvanto::platform {

// A mutex around one value. A panic that passes while the lock is held leaves
// the record poisoned, and every later lock of it panics: a half-written
// record is never handed out again.
template <class T>
class PoisonableMutex {
 public:
  class Guard {
   public:
    Guard(Guard&&) = delete;
    Guard& operator=(Guard&&) = delete;
    ~Guard() {
      if (std::uncaught_exceptions() > exceptions_at_lock_) owner_.poisoned_ = true;
    }
    T& operator*() { return owner_.value_; }
    T* operator->() { return &owner_.value_; }

   private:
    friend class PoisonableMutex;
    explicit Guard(PoisonableMutex& owner)
        : owner_(owner), lock_(owner.mutex_), exceptions_at_lock_(std::uncaught_exceptions()) {
      if (owner_.poisoned_) {
        lock_.unlock();
        panic("a record lock was poisoned by an earlier panic");
      }
    }
    PoisonableMutex& owner_;
    std::unique_lock<std::mutex> lock_;
    int exceptions_at_lock_;
  };

  PoisonableMutex() = default;
  explicit PoisonableMutex(T value) : value_(std::move(value)) {}
  PoisonableMutex(const PoisonableMutex&) = delete;
  PoisonableMutex& operator=(const PoisonableMutex&) = delete;

  Guard lock() { return Guard(*this); }

  // Copies the value out under the lock.
  T get() { return *lock(); }
  void set(T value) { *lock() = std::move(value); }

 private:
  std::mutex mutex_;
  T value_{};
  bool poisoned_ = false;
};

}  // namespace zorvanto::platform
