// The launcher and the installed layout, as a user meets them: the real
// launcher script, the real programs installed by `cmake --install` into a
// temporary prefix (or, with QX3_INSTALLED_PREFIX set, an installed package).
#include <sys/stat.h>
#include <sys/wait.h>

#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "common/command_line.h"
#include "tests/e2e/journey_steps.h"
#include "tests/support/run_command.h"
#include "tests/support/screen_harness.h"

namespace qx::test {
namespace {

namespace fs = std::filesystem;

int exit_status(const CommandResult& r) { return WIFEXITED(r.status) ? WEXITSTATUS(r.status) : -1; }

std::string version_line(const std::string& name) {
  return name + " (QX3) " + std::string(release()) + "\n";
}

// Where a link leads, fully resolved.
std::string resolved(const std::string& path) { return fs::canonical(path).string(); }

// An installed tree: the one named by QX3_INSTALLED_PREFIX, else this build
// installed into a temporary prefix.
class Installed {
 public:
  Installed() {
    if (const char* p = std::getenv("QX3_INSTALLED_PREFIX"); p != nullptr && *p != '\0') {
      prefix_ = p;
      return;
    }
    prefix_ = tmp_ / "prefix";
    const CommandResult r = run_command(shell_quoted(QX_CMAKE_COMMAND) + " --install " +
                                        shell_quoted(QX_BUILD_DIR) + " --prefix " +
                                        shell_quoted(prefix_));
    if (r.status != 0) ADD_FAILURE() << r.out;
  }
  const std::string& prefix() const { return prefix_; }
  std::string launcher() const { return prefix_ + "/bin/qx3"; }

 private:
  TempDir tmp_;
  std::string prefix_;
};

TEST(InstalledQx3, HasTheCommandsTheManualPagesAndTheHelpFilesInTheirPlaces) {
  const Installed inst;
  for (const std::string program :
       {"QX3", "QXMAIN3", "QXSECUR3", "QXTRADE3", "QXPRICE3", "QXWORTH3", "QXGAINS3"}) {
    EXPECT_EQ(::access((inst.prefix() + "/lib/qx3/" + program).c_str(), X_OK), 0) << program;
  }
  for (const auto& entry : fs::directory_iterator(std::string(QX_SOURCE_DIR) + "/help"))
    EXPECT_TRUE(fs::is_regular_file(inst.prefix() + "/share/qx3/" +
                                    entry.path().filename().string()))
        << entry.path();
  for (const std::string page : {"qx3.1.gz", "qxexport.1.gz"}) {
    const std::string path = inst.prefix() + "/share/man/man1/" + page;
    EXPECT_TRUE(fs::is_regular_file(path)) << page;
    // The release the commands give, in the page's title line.
    const std::string text = run_command("gzip -dc " + shell_quoted(path)).out;
    const std::string title = text.substr(0, text.find('\n'));
    EXPECT_NE(title.find(" \"QX3 " + std::string(release()) + "\" "), std::string::npos) << title;
  }

  const CommandResult version = run_command(shell_quoted(inst.launcher()) + " --version");
  EXPECT_EQ(exit_status(version), 0);
  EXPECT_EQ(version.out, version_line("qx3"));
  const CommandResult exporter =
      run_command(shell_quoted(inst.prefix() + "/bin/qxexport") + " --version");
  EXPECT_EQ(exit_status(exporter), 0);
  EXPECT_EQ(exporter.out, version_line("qxexport"));

  // Without the source tree there is nothing to build or test.
  const CommandResult help = run_command(shell_quoted(inst.launcher()) + " --help");
  EXPECT_EQ(exit_status(help), 0);
  EXPECT_EQ(help.out.rfind("usage: qx3 [--help | --version]\n", 0), 0u) << help.out;
  EXPECT_EQ(help.out.find("test"), std::string::npos) << help.out;
  const CommandResult test = run_command(shell_quoted(inst.launcher()) + " test");
  EXPECT_EQ(exit_status(test), 2);
  EXPECT_EQ(test.out, "qx3: unknown argument 'test'; try 'qx3 --help'\n");
}

TEST(InstalledQx3, StartsTheSystemInTheDataHomeWithLinksToTheInstalledFiles) {
  const Installed inst;
  TempDir user;
  const std::string home = user / "data/qx3";
  VtermOptions o;
  o.path = inst.launcher();
  o.cwd = user.path();
  o.env = {{"HOME", user / "home"}, {"XDG_DATA_HOME", user / "data"}, {"QX3_HOME", ""}};
  {
    VtermSession s(o);
    ASSERT_TRUE(shows(s, 4, "MASTER MENU SCREEN - QX3.00")) << screen_dump(s);
    EXPECT_TRUE(fs::is_symlink(home + "/QXMAIN3"));
    EXPECT_EQ(resolved(home + "/QXMAIN3"), resolved(inst.prefix() + "/lib/qx3/QXMAIN3"));
    EXPECT_TRUE(fs::is_symlink(home + "/QXMAIN3.HLP"));
    EXPECT_EQ(resolved(home + "/QXMAIN3.HLP"), resolved(inst.prefix() + "/share/qx3/QXMAIN3.HLP"));
    EXPECT_TRUE(fs::is_regular_file(home + "/QXSETUP3.CTL"));
    EXPECT_EQ(fs::status(home).permissions() & fs::perms::all, fs::perms::owner_all);
    // The help file is found through its link.
    ASSERT_TRUE(answer(s, "h", 1, "MASTER MENU - HELP")) << screen_dump(s);
    ASSERT_TRUE(answer(s, "{Esc}", 4, "MASTER MENU SCREEN - QX3.00")) << screen_dump(s);
    ASSERT_TRUE(answer(s, "q", 22, "Do you want to QUIT now")) << screen_dump(s);
    s.type("y");
    ASSERT_TRUE(s.wait_exit());
    EXPECT_EQ(s.exit_code(), 0);
  }
  EXPECT_FALSE(fs::exists(user / "home/.local"));

  // A second start keeps the user's files and the links as they are.
  write_host_file(home + "/CATALOG.POR", "the user's catalog");
  struct stat before {};
  ASSERT_EQ(::lstat((home + "/QXMAIN3").c_str(), &before), 0);
  VtermSession s(o);
  ASSERT_TRUE(shows(s, 4, "MASTER MENU SCREEN - QX3.00")) << screen_dump(s);
  struct stat after {};
  ASSERT_EQ(::lstat((home + "/QXMAIN3").c_str(), &after), 0);
  EXPECT_EQ(after.st_ino, before.st_ino);
  EXPECT_EQ(read_host_file_or_empty(home + "/CATALOG.POR"), "the user's catalog");
}

// A checkout of its own around the real launcher script: a stand-in QX3 that
// says where it was started, and a stand-in cmake and dpkg-query on the PATH
// that record what the launcher asks of them.
class Checkout {
 public:
  Checkout() {
    for (const char* d : {"checkout/startup", "checkout/help", "checkout/common",
                          "checkout/build/bin", "tools", "home"})
      fs::create_directories(tmp_ / d);
    fs::copy_file(std::string(QX_SOURCE_DIR) + "/qx3", root() + "/qx3");
    fs::copy_file(std::string(QX_SOURCE_DIR) + "/VERSION", root() + "/VERSION");
    write_host_file(root() + "/CMakeLists.txt", "");
    write_host_file(root() + "/common/console.cpp", "");
    write_host_file(root() + "/help/QXMAIN3.HLP", "help\r\n");
    script(root() + "/build/bin/QX3", "echo \"QX3 started in $PWD\"");
    script(tmp_ / "tools/cmake", "echo \"cmake $*\" >> " + shell_quoted(cmake_log()) +
                                     "\nexit ${QX_TEST_CMAKE_STATUS:-0}");
    script(tmp_ / "tools/dpkg-query", "echo 'install ok installed'");
    // Built an hour ago from sources older still.
    write_host_file(stamp(), "");
    fs::last_write_time(stamp(), ago(60));
    for (const auto& e : fs::recursive_directory_iterator(root()))
      if (e.path().string().rfind(root() + "/build", 0) != 0)
        fs::last_write_time(e.path(), ago(120));
  }
  static fs::file_time_type ago(int minutes) {
    return fs::file_time_type::clock::now() - std::chrono::minutes(minutes);
  }
  std::string root() const { return tmp_ / "checkout"; }
  std::string home() const { return tmp_ / "home"; }
  std::string stamp() const { return root() + "/build/.programs-built"; }
  std::string cmake_log() const { return tmp_ / "cmake.log"; }
  std::string path(const std::string& name) const { return tmp_ / name; }

  // The launcher with `env` before it (VAR=value words), as a user's shell
  // would run it, with HOME and nothing else set for where the data goes.
  std::string command(const std::string& env = "") const {
    return "env -u QX3_HOME -u XDG_DATA_HOME HOME=" + shell_quoted(home()) +
           " PATH=" + shell_quoted(tmp_ / "tools") + ":\"$PATH\" " + env + " " +
           shell_quoted(root() + "/qx3");
  }
  CommandResult start(const std::string& env = "") const { return run_command(command(env)); }
  // What the stand-in cmake records of a first build: the configure step of
  // the programs alone, then the build of them.
  std::string first_build_log() const {
    const std::string build = root() + "/build";
    return "cmake -S " + root() + " -B " + build +
           " -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DQX_TESTS=OFF\n"
           "cmake --build " + build + " --target qx_programs\n";
  }

  static void script(const std::string& path, const std::string& body) {
    write_host_file(path, "#!/bin/sh\n" + body + "\n");
    fs::permissions(path, fs::perms::owner_all);
  }

 private:
  TempDir tmp_;
};

TEST(Launcher, TheProgramDirectoryIsQx3HomeElseTheXdgDataHome) {
  const Checkout c;
  const std::string xdg = c.path("xdg");
  struct Case {
    std::string env, dir;
  };
  const Case cases[] = {
      {"", c.home() + "/.local/share/qx3"},
      {"XDG_DATA_HOME=" + xdg, xdg + "/qx3"},
      {"XDG_DATA_HOME=relative/dir", c.home() + "/.local/share/qx3"},
      {"XDG_DATA_HOME=" + xdg + " QX3_HOME=" + c.path("own"), c.path("own")},
      {"XDG_DATA_HOME= QX3_HOME=", c.home() + "/.local/share/qx3"},
  };
  for (const Case& k : cases) {
    const CommandResult r = c.start(k.env);
    EXPECT_EQ(exit_status(r), 0) << k.env;
    EXPECT_EQ(r.out, "QX3 started in " + k.dir + "\n") << k.env;
    EXPECT_TRUE(fs::is_symlink(k.dir + "/QX3")) << k.env;
    EXPECT_EQ(resolved(k.dir + "/QX3"), resolved(c.root() + "/build/bin/QX3")) << k.env;
    EXPECT_EQ(resolved(k.dir + "/QXMAIN3.HLP"), resolved(c.root() + "/help/QXMAIN3.HLP"));
  }
  EXPECT_EQ(read_host_file_or_empty(c.cmake_log()), "");
}

TEST(Launcher, BuildsTheProgramsOnlyAfterASourceChanged) {
  const Checkout c;
  const std::string started = "QX3 started in " + c.home() + "/.local/share/qx3\n";
  EXPECT_EQ(c.start().out, started);
  EXPECT_EQ(read_host_file_or_empty(c.cmake_log()), "");

  // A source saved after the last build: the programs are built before the
  // start, the first time with a configure step of their own.
  fs::last_write_time(c.root() + "/common/console.cpp", Checkout::ago(30));
  CommandResult r = c.start("QX_TEST_CMAKE_STATUS=1");
  EXPECT_NE(exit_status(r), 0);
  EXPECT_EQ(r.out.find("QX3 started"), std::string::npos) << r.out;  // never the old programs

  fs::remove(c.cmake_log());
  r = c.start();
  EXPECT_EQ(r.out, started);
  const std::string build = c.root() + "/build";
  EXPECT_EQ(read_host_file_or_empty(c.cmake_log()), c.first_build_log());

  // Built: the next start runs no build tool, and neither does one where
  // only the tests' build had configured the directory.
  fs::remove(c.cmake_log());
  EXPECT_EQ(c.start().out, started);
  EXPECT_EQ(read_host_file_or_empty(c.cmake_log()), "");
  write_host_file(build + "/CMakeCache.txt", "");
  fs::last_write_time(c.stamp(), Checkout::ago(60));
  fs::last_write_time(c.root() + "/CMakeLists.txt", Checkout::ago(30));
  EXPECT_EQ(c.start().out, started);
  EXPECT_EQ(read_host_file_or_empty(c.cmake_log()),
            "cmake --build " + build + " --target qx_programs\n");
}

// Two terminals that start the launcher together after a change: one builds,
// the other waits for it and then starts on what it built.
TEST(Launcher, TwoStartsAtOnceBuildOnceAndNeverTogether) {
  const Checkout c;
  const std::string busy = c.path("cmake-running");
  Checkout::script(c.path("tools/cmake"),
                   "mkdir " + shell_quoted(busy) + " 2>/dev/null || echo overlap >> " +
                       shell_quoted(c.cmake_log()) + "\nsleep 0.3\nrmdir " + shell_quoted(busy) +
                       " 2>/dev/null\necho \"cmake $*\" >> " + shell_quoted(c.cmake_log()));
  fs::last_write_time(c.root() + "/common/console.cpp", Checkout::ago(30));
  const std::string one = shell_quoted(c.path("one.out")), two = shell_quoted(c.path("two.out"));
  const std::string start = c.command();
  const CommandResult r = run_command("{ " + start + " >" + one + " 2>&1 & " + start + " >" +
                                      two + " 2>&1 & wait; }");
  EXPECT_EQ(r.status, 0) << r.out;
  const std::string started = "QX3 started in " + c.home() + "/.local/share/qx3\n";
  for (const std::string& out : {c.path("one.out"), c.path("two.out")}) {
    const std::string said = read_host_file_or_empty(out);
    EXPECT_TRUE(said.ends_with(started)) << said;
  }
  EXPECT_EQ(read_host_file_or_empty(c.cmake_log()), c.first_build_log());
}

TEST(Launcher, MovesAnOldRunDirectoryToTheDataHome) {
  const Checkout c;
  const std::string run = c.root() + "/run";
  const std::string home = c.home() + "/.local/share/qx3";
  fs::create_directories(run);
  write_host_file(run + "/QXSETUP3.CTL", "settings");
  write_host_file(run + "/CATALOG.POR", "catalog");
  write_host_file(run + "/.CATALOG.POR.tmp", "left by a killed save");
  fs::create_symlink(c.root() + "/build/bin/QX3", run + "/QX3");
  fs::create_symlink(c.root() + "/help/QXMAIN3.HLP", run + "/QXMAIN3.HLP");

  const CommandResult r = c.start();
  EXPECT_EQ(exit_status(r), 0);
  EXPECT_EQ(r.out, "qx3: moved " + run + " to " + home + ", the program directory from now on\n" +
                       "QX3 started in " + home + "\n");
  EXPECT_FALSE(fs::exists(run));
  EXPECT_EQ(read_host_file_or_empty(home + "/QXSETUP3.CTL"), "settings");
  EXPECT_EQ(read_host_file_or_empty(home + "/CATALOG.POR"), "catalog");
  EXPECT_EQ(read_host_file_or_empty(home + "/.CATALOG.POR.tmp"), "left by a killed save");
  EXPECT_EQ(resolved(home + "/QX3"), resolved(c.root() + "/build/bin/QX3"));
  EXPECT_EQ(c.start().out, "QX3 started in " + home + "\n");
}

TEST(Launcher, LeavesAnOldRunDirectoryWhenTheDataHomeHasFilesOfTheSameName) {
  const Checkout c;
  const std::string run = c.root() + "/run";
  const std::string home = c.home() + "/.local/share/qx3";
  fs::create_directories(run);
  fs::create_directories(home);
  write_host_file(run + "/CATALOG.POR", "old catalog");
  write_host_file(run + "/GROWTH.POR", "old portfolio");
  write_host_file(home + "/CATALOG.POR", "catalog");

  const std::string said = "qx3: " + run + " stays where it is: " + home +
                           " already has CATALOG.POR\n" + "QX3 started in " + home + "\n";
  for (int start = 0; start < 2; ++start) {
    const CommandResult r = c.start();
    EXPECT_EQ(exit_status(r), 0);
    EXPECT_EQ(r.out, said);
  }
  EXPECT_EQ(read_host_file_or_empty(run + "/CATALOG.POR"), "old catalog");
  EXPECT_EQ(read_host_file_or_empty(run + "/GROWTH.POR"), "old portfolio");
  EXPECT_EQ(read_host_file_or_empty(home + "/CATALOG.POR"), "catalog");
  EXPECT_FALSE(fs::exists(home + "/GROWTH.POR"));
}

}  // namespace
}  // namespace qx::test
