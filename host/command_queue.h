// Runs the interface's commands one at a time, in the order the page issued
// them. Commands reach the host on two paths (script messages, and request
// bodies to the private scheme for large texts) that may overtake each other,
// so each carries the page's number for it and the queue restores that order.
//
//   CommandQueue q;
//   q.arrive("page-a", 2, second, drop);   // waits for 1
//   q.arrive("page-a", 1, first, drop);    // runs first, then second
//
// A job calls `finished` when it is done (at once for plain commands, later for
// a dialog); the next job starts only then. A new page (its first command
// carries another page token) starts a new count; jobs of an older page that
// arrive afterwards are dropped, never run.
#pragma once

#include <cstdint>
#include <functional>
#include <map>
#include <set>
#include <string>
#include <string_view>

namespace veydra::host {

class CommandQueue {
 public:
  using Job = std::function<void(std::function<void()> finished)>;
  using Drop = std::function<void()>;

  void arrive(std::string_view page, uint64_t seq, Job job, Drop drop);
  // Commands waiting for an earlier one.
  size_t waiting() const { return waiting_.size(); }

 private:
  struct Entry {
    Job job;
    Drop drop;
  };
  void pump();
  void dropWaiting();

  std::string page_;
  std::set<std::string> gone_;
  uint64_t next_ = 1;
  bool busy_ = false;
  bool pumping_ = false;
  std::map<uint64_t, Entry> waiting_;
};

}  // namespace veydra::host
