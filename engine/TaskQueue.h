#pragma once
// The target folders handed from the listing to the workers of a run with several jobs.
#include <condition_variable>
#include <deque>
#include <memory>
#include <mutex>
#include <optional>
#include <string>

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

// Bounded, so memory stays flat however many subfolders there are.
class TaskQueue {
 public:
  explicit TaskQueue(size_t capacity) : capacity_(capacity) {}
  void Push(Task task) {
    std::unique_lock<std::mutex> lock(mutex_);
    room_.wait(lock, [&] { return tasks_.size() < capacity_ || closed_; });
    if (closed_) return;
    tasks_.push_back(std::move(task));
    ready_.notify_one();
  }
  std::optional<Task> Pop() {
    std::unique_lock<std::mutex> lock(mutex_);
    ready_.wait(lock, [&] { return !tasks_.empty() || closed_ || done_; });
    if (closed_ || tasks_.empty()) return std::nullopt;
    Task task = std::move(tasks_.front());
    tasks_.pop_front();
    room_.notify_one();
    return task;
  }
  // No more tasks come; the workers finish those queued.
  void Finish() {
    std::lock_guard<std::mutex> lock(mutex_);
    done_ = true;
    ready_.notify_all();
  }
  // Drops what is queued and wakes everyone.
  void Close() {
    std::lock_guard<std::mutex> lock(mutex_);
    closed_ = true;
    tasks_.clear();
    ready_.notify_all();
    room_.notify_all();
  }

 private:
  size_t capacity_;
  std::mutex mutex_;
  std::condition_variable ready_, room_;
  std::deque<Task> tasks_;
  bool done_ = false, closed_ = false;
};


}  // namespace engine
