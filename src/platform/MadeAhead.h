#pragma once
// Items 0, 1, 2... of a batched store made in order ahead of their turn: while the server works for one
// batch, the next is made (an Overlap's steps call next). At most two batches are held at once.
#include <algorithm>
#include <exception>
#include <functional>
#include <utility>
#include <vector>

template <class T>
class MadeAhead {
 public:
  struct Slot {
    T value{};
    std::exception_ptr error;  // what went wrong making the item, kept for its turn
  };

  MadeAhead(int count, int batch, std::function<T(int item)> make)
      : count_(count), ring_(2 * batch), slots_(static_cast<size_t>(std::min(count, ring_))), make_(std::move(make)) {}

  // Makes the next item below limit; false when every item below it (and below the count) is made.
  bool next(int limit) {
    if (made_ >= std::min(limit, count_)) return false;
    Slot& s = at(made_);
    s = Slot();
    try {
      s.value = make_(made_);
    } catch (...) {
      s.error = std::current_exception();
    }
    ++made_;
    return true;
  }
  // Makes every item below limit not made yet.
  void upTo(int limit) {
    while (next(limit)) {
    }
  }
  // An item of the two batches made last.
  Slot& at(int item) { return slots_[static_cast<size_t>(item % ring_)]; }

 private:
  int count_, ring_, made_ = 0;
  std::vector<Slot> slots_;
  std::function<T(int)> make_;
};
