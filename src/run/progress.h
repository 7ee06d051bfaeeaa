// The progress line of a run of many test cases: drawn on standard error
// when it is a terminal, overwritten in place, removed at the end. It never
// reaches the output log.
#ifndef QUENLIX_RUN_PROGRESS_H_
#define QUENLIX_RUN_PROGRESS_H_

#include <cstdint>
#include <string>

namespace quenlix {

// "D of N test cases done", and once one is done ", R sentences/s, about T
// left", from `elapsed_ms` spent on the `done` ones.
std::string ProgressText(int done, int total, std::int32_t elapsed_ms);

class RunProgress {
 public:
  // Shows nothing unless standard error is a terminal and there are at
  // least two test cases to evaluate.
  explicit RunProgress(int total);
  // Removes the line.
  ~RunProgress();
  RunProgress(const RunProgress&) = delete;
  RunProgress& operator=(const RunProgress&) = delete;

  // Shows that `done` test cases are done.
  void Show(int done);

 private:
  int total_;
  bool shown_;
  std::int32_t start_;
};

}  // namespace quenlix

#endif  // QUENLIX_RUN_PROGRESS_H_
