/*
 * Runs a piece of a test in a forked child that has given up root, and carries the outcome back as
 * an exit status. The child counts the failures the body adds; the parent waits and turns any
 * status but 0 into a failed assertion.
 */
#include "tests/support/unprivileged.h"

#include <grp.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <exception>
#include <string>

namespace qx::test {

namespace {

// Failures of the running test so far (the child starts with the parent's).
int failures_so_far() {
  const ::testing::TestInfo* info = ::testing::UnitTest::GetInstance()->current_test_info();
  if (info == nullptr) return 0;
  const ::testing::TestResult* result = info->result();
  int n = 0;
  for (int i = 0; i < result->total_part_count(); ++i)
    if (result->GetTestPartResult(i).failed()) ++n;
  return n;
}

bool drop_root() {
  // An ordinary user has nothing to drop. Otherwise groups and group id go first, because after
  // setuid() the process may no longer change them.
  if (::geteuid() != 0) return true;
  return ::setgroups(0, nullptr) == 0 && ::setgid(kUnprivilegedId) == 0 &&
         ::setuid(kUnprivilegedId) == 0 && ::geteuid() != 0;
}

}  // namespace

::testing::AssertionResult as_unprivileged_user(const std::function<void()>& body) {
  // Output still buffered at the fork would be printed by both processes.
  std::fflush(stdout);
  std::fflush(stderr);
  const pid_t pid = ::fork();
  if (pid < 0) return ::testing::AssertionFailure() << "fork failed";
  if (pid == 0) {
    int status = 0;
    if (!drop_root()) {
      std::fprintf(stderr, "could not give up root\n");
      status = 3;
    } else {
      try {
        // Failures inherited from the parent are subtracted: 1 before and 2 after gives status 1.
        const int before = failures_so_far();
        body();
        status = failures_so_far() > before ? 1 : 0;
      } catch (const std::exception& e) {
        std::fprintf(stderr, "exception: %s\n", e.what());
        status = 2;
      } catch (...) {
        status = 2;
      }
    }
    // _exit() does not flush stdio, so this must happen first.
    std::fflush(stdout);
    std::fflush(stderr);
    ::_exit(status);
  }
  int status = 0;
  // A signal can interrupt the wait, which is then repeated.
  while (::waitpid(pid, &status, 0) < 0 && errno == EINTR) {
  }
  if (WIFEXITED(status) && WEXITSTATUS(status) == 0) return ::testing::AssertionSuccess();
  return ::testing::AssertionFailure()
         << "the part run as an unprivileged user failed (status " << status << ")";
}

}  // namespace qx::test
