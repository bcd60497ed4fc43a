#pragma once
// Running part of a test as a user without root's rights. File permissions
// do not bind root, and CI runs the tests as root; so a test of what a user
// meets with a file they may not read or write runs its body in a child
// process that has given up root (it becomes "nobody"; run as an ordinary
// user it stays that user).
#include <gtest/gtest.h>

#include <functional>

namespace qx::test {

// Runs `body` in a forked child as that user. The child's own failures are
// reported in its output as they happen; the result fails when it had any,
// crashed or could not give up root.
::testing::AssertionResult as_unprivileged_user(const std::function<void()>& body);

// The user and group the child becomes when the tests run as root.
inline constexpr unsigned kUnprivilegedId = 65534;

}  // namespace qx::test
