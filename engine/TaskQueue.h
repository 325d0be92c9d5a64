#pragma once
// The work of a run with several jobs, shared by its workers: the items to list (the targets and
// start folders, by their place in the run's lists), and the subfolders found in them.
#include <condition_variable>
#include <cstddef>
#include <deque>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <variant>

#include "platform/HeldFolder.h"

namespace engine {

// One subfolder, reached by its name relative to the held folder above it (a start folder, or a
// target's parent); `folder` is how it is reported.
struct Task {
  std::wstring start;
  std::wstring folder;
  std::shared_ptr<const platform::HeldFolder> held;
  std::wstring name;
  std::uint32_t volume = 0;
};

// Items are handed out one at a time, in order, each to a worker that is free, so a start folder
// that is slow to answer holds up only the worker listing it. Subfolders go first: an item is
// taken only when no subfolder is queued. The subfolders queued are bounded, so memory stays flat
// however many items and subfolders there are; at most one listing per worker is open.
class TaskQueue {
 public:
  // What a worker does next: a subfolder, or the item of this index, which it lists and then
  // marks with ItemDone.
  using Work = std::variant<Task, std::size_t>;

  TaskQueue(std::size_t capacity, std::size_t items) : capacity_(capacity), items_(items) {}

  // Queues `task`, taking it; false, leaving it, when the queue is full: the worker listing does it
  // itself rather than wait for room, which the other workers, all listing too, might never make.
  // A closed queue takes the task and drops it.
  bool TryPush(Task& task) {
    std::lock_guard<std::mutex> lock(mutex_);
    if (closed_) return true;
    if (tasks_.size() >= capacity_) return false;
    tasks_.push_back(std::move(task));
    ready_.notify_one();
    return true;
  }

  // The next work, waiting while there is none yet but a listing may still bring some; nothing when
  // every item is listed and every subfolder taken, or when the queue is closed.
  std::optional<Work> Next() {
    std::unique_lock<std::mutex> lock(mutex_);
    ready_.wait(lock, [&] { return closed_ || !tasks_.empty() || next_ < items_ || listing_ == 0; });
    if (closed_) return std::nullopt;
    if (!tasks_.empty()) {
      Work work(std::move(tasks_.front()));
      tasks_.pop_front();
      return work;
    }
    if (next_ < items_) {
      ++listing_;
      return Work(next_++);
    }
    return std::nullopt;
  }

  // An item handed out by Next is listed: all its subfolders are queued or done.
  void ItemDone() {
    std::lock_guard<std::mutex> lock(mutex_);
    if (--listing_ == 0) ready_.notify_all();
  }

  // Drops what is queued and what is not handed out yet, and wakes everyone.
  void Close() {
    std::lock_guard<std::mutex> lock(mutex_);
    closed_ = true;
    tasks_.clear();
    ready_.notify_all();
  }

 private:
  const std::size_t capacity_;
  const std::size_t items_;
  std::mutex mutex_;
  std::condition_variable ready_;
  std::deque<Task> tasks_;
  std::size_t next_ = 0;     // the next item to hand out
  std::size_t listing_ = 0;  // items handed out and not yet done
  bool closed_ = false;
};

}  // namespace engine
