/*
 * Holds commands by number until their turn and starts the next when the running one reports that
 * it has finished. `next_` is the number due, `busy_` marks a job still running, and `pumping_`
 * marks that the loop in pump is already on the stack.
 */
#include "host/command_queue.h"

#include <memory>

namespace veydra::host {

void CommandQueue::arrive(std::string_view page, uint64_t seq, Job job, Drop drop) {
  if (page != page_) {
    if (gone_.count(std::string(page))) {
      if (drop) drop();
      return;
    }
    if (!page_.empty()) gone_.insert(page_);
    dropWaiting();
    page_ = std::string(page);
    next_ = 1;
    busy_ = false;
  }
  // A number that has already run or is already waiting is dropped; the first arrival wins.
  if (seq < next_ || waiting_.count(seq)) {
    if (drop) drop();
    return;
  }
  waiting_.emplace(seq, Entry{std::move(job), std::move(drop)});
  if (!pumping_) pump();
}

void CommandQueue::dropWaiting() {
  auto old = std::move(waiting_);
  waiting_.clear();
  for (auto& [seq, entry] : old)
    if (entry.drop) entry.drop();
}

void CommandQueue::pump() {
  // A job that finishes at once just clears `busy_` and this loop goes on, so long queues do not
  // nest calls.
  pumping_ = true;
  while (!busy_) {
    auto it = waiting_.find(next_);
    if (it == waiting_.end()) break;
    Entry entry = std::move(it->second);
    waiting_.erase(it);
    uint64_t ran = next_++;
    busy_ = true;
    // `finished` runs inside the job (plain commands) or much later (a dialog);
    // a late one of a page that has gone changes nothing.
    auto done = std::make_shared<bool>(false);
    std::string page = page_;
    entry.job([this, done, page, ran] {
      if (*done) return;
      *done = true;
      if (page != page_ || ran + 1 != next_ || !busy_) return;
      busy_ = false;
      if (!pumping_) pump();
    });
  }
  pumping_ = false;
}

}  // namespace veydra::host
