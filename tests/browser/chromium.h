#pragma once
// Headless Chromium for the page tests: each run with a fresh profile and
// without any of the browser's own network services, so that what the net
// log shows comes from the page. Results are read from files: the rendered
// DOM, the screenshot, the PDF, the browser's log (console messages) and its
// net log.
#include <string>
#include <vector>

#include "tests/support/page_dom.h"
#include "tests/support/screen_harness.h"

namespace qx::test::browser {

struct Run {
  int status = -1;
  std::string dom;     // --dump-dom
  std::string log;     // standard error, with --enable-logging=stderr
  std::string netlog;  // --log-net-log
};

class Chromium {
 public:
  Chromium();
  // The page at `html_path` with extra flags; `mode` is one of --dump-dom,
  // --screenshot=PATH or --print-to-pdf=PATH.
  Run run(const std::string& html_path, const std::string& mode,
          const std::vector<std::string>& flags = {});

 private:
  TempDir tmp_;
  int runs_ = 0;
};

// The console messages of a run's log (a page without script has none;
// a policy violation or a failed load is one).
std::vector<std::string> console_messages(const std::string& log);
// The requests a page started (the browser's own requests are not the
// page's: their initiator is "not an origin"), as URLs.
std::vector<std::string> page_requests(const std::string& netlog);

// A PNG's size and how many of its pixels differ from its top left one.
struct Picture {
  bool read = false;
  unsigned width = 0, height = 0;
  unsigned long different = 0;
  unsigned char background[3] = {0, 0, 0};
};
Picture read_png(const std::string& path);

}  // namespace qx::test::browser
