/*
 * Runs a file or printer routine repeatedly, with one error injected at one step per run, and
 * checks screens, files and ending against a first run without errors. That run has to come first:
 * the operation numbers it records tell later runs where to fail, and its files are the new
 * version they are measured by. run_once does a pass, handling_for picks the expected outcome from
 * the rules, and check_case compares the two. The results gather in a MatrixResult, which
 * coverage_line turns into text. A routine must perform the same operations in the same order on
 * each pass, or the numbers point at the wrong step.
 */
#include "tests/support/fault_matrix.h"

#include <algorithm>
#include <cstdio>
#include <deque>
#include <filesystem>
#include <set>
#include <sstream>

#include "common/abend.h"
#include "platform/headless_terminal.h"

namespace qx::test {

std::string_view step_name(Step s) {
  switch (s) {
    case Step::kOpen: return "open";
    case Step::kRead: return "read";
    case Step::kWrite: return "write";
    case Step::kClose: return "close";
    case Step::kDelete: return "delete";
    case Step::kRename: return "rename";
    case Step::kReadLine: return "read line";
    case Step::kLink: return "link";
    case Step::kPrinterOpen: return "printer open";
    case Step::kPrinterWrite: return "printer write";
    case Step::kPrinterClose: return "printer close";
  }
  return "?";
}

// These texts are compared as the beginning of row 24 from column 2. The empty text of kNone would
// match whatever stands there, so disk_prompt and check_case leave kNone out before they compare.
std::string_view prompt_text(Prompt p) {
  switch (p) {
    case Prompt::kNone: return "";
    case Prompt::kContinueOrCancel: return "Press Enter to continue, or Esc to cancel.";
    case Prompt::kContinueOrDos: return "Press Enter to continue, or Esc to return to DOS.";
    case Prompt::kTryAgain: return "Press Esc or Enter to try again.";
    case Prompt::kToMenu: return "Press Esc or Enter to return to the Master Menu.";
    case Prompt::kReportsToMenu: return "Press the Esc or Enter key to return to the Master Menu.";
  }
  return "";
}

namespace {

namespace fs = std::filesystem;

// Bounds a routine that keeps asking: the 81st wait gets no key and marks the run as blocked.
constexpr size_t kMaxWaits = 80;

Step step_of(FileOp op) {
  switch (op) {
    case FileOp::kOpen: return Step::kOpen;
    case FileOp::kRead: return Step::kRead;
    case FileOp::kWrite: return Step::kWrite;
    case FileOp::kClose: return Step::kClose;
    case FileOp::kDelete: return Step::kDelete;
    case FileOp::kRename: return Step::kRename;
    case FileOp::kReadLine: return Step::kReadLine;
    case FileOp::kLink: return Step::kLink;
  }
  return Step::kOpen;
}

std::string upper(std::string_view s) {
  std::string r(s);
  for (char& c : r)
    if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
  return r;
}

// The file name of a DOS path, without drive and directory, in upper case.
std::string base_name(std::string_view dos_path) {
  // The cut falls after the last backslash or colon, so "C:\DATA\X.DAT" and "C:x.dat" both give
  // "X.DAT". A name with neither, such as "LPT1", is kept whole.
  const size_t cut = dos_path.find_last_of("\\:");
  return upper(cut == std::string_view::npos ? dos_path : dos_path.substr(cut + 1));
}

// Every file of the program directory that a routine could touch, by its
// path below the directory. The error log, the printer's output and the
// sessions' lock file are the platform's, not data, and the note of a rename
// is the next opening's to remove (its own tests see to that). The catalog
// stamp and the list's disk identity are drawn at random on every pass, so
// they are left out of the comparison.
using Files = std::map<std::string, std::string>;

Files snapshot(const std::string& dir) {
  Files files;
  for (const auto& e : fs::recursive_directory_iterator(dir)) {
    if (!e.is_regular_file()) continue;
    const std::string name = fs::relative(e.path(), dir).string();
    const std::string base = upper(e.path().filename().string());
    if (base == "QXERROR.LOG" || base == "PRINTER.OUT" || base == ".QX3LOCK" ||
        base == ".QX3RENAME")
      continue;
    std::string bytes = read_host_file_or_empty(e.path().string());
    // Blanking two bytes instead of skipping the file keeps the rest of it in the comparison. A
    // file shorter than 24 bytes has no such bytes to blank and is compared as it is.
    if ((base == "CATALOG.POR" || base == "DIRECTRY.POR") && bytes.size() >= 24) {
      bytes[22] = '\0';
      bytes[23] = '\0';
    }
    files.emplace(name, std::move(bytes));
  }
  return files;
}

// A missing file gives nullopt, not an empty string, so that a deleted file and one cut to zero
// bytes compare as different, and a file missing on both sides compares as equal.
std::optional<std::string> file_in(const Files& f, const std::string& name) {
  const auto it = f.find(name);
  if (it == f.end()) return std::nullopt;
  return it->second;
}

// Whether `row` shows `text` from column `col`, followed by a blank or the
// end of the row.
bool shows(const std::string& row, int col, std::string_view text) {
  const size_t at = static_cast<size_t>(col - 1);
  if (row.compare(at, text.size(), text) != 0) return false;
  return at + text.size() >= row.size() || row[at + text.size()] == ' ';
}

// Like shows, but more text may follow directly. That suits prompts and the abnormal-end title,
// where only the beginning is fixed.
bool starts(const std::string& row, int col, std::string_view text) {
  return row.compare(static_cast<size_t>(col - 1), text.size(), text) == 0;
}

// The program name stands between the two parts tested, so this recognizes the screen whichever
// program ended. check_case does the exact comparison with name and code.
bool is_abend_screen(const std::vector<std::string>& rows) {
  return starts(rows[20], 1, "PROGRAM ") &&
         rows[20].find("ENDED ABNORMALLY DUE TO RUN TIME ERROR") != std::string::npos;
}

// No prompt text is the beginning of another, so at most one can match and the order of the list
// does not matter.
Prompt disk_prompt(const std::vector<std::string>& rows) {
  for (Prompt p : {Prompt::kContinueOrCancel, Prompt::kContinueOrDos, Prompt::kTryAgain,
                   Prompt::kToMenu, Prompt::kReportsToMenu})
    if (starts(rows[24], 2, prompt_text(p))) return p;
  return Prompt::kNone;
}

enum class Answer { kEsc, kEnter };

struct Fault {
  // With only_file set, this counts in the filtered plan, not in all the steps. If operations 1, 2
  // and 3 touch A, B and A and only A is wanted, index 1 means operation 3.
  size_t step = 0;  // index into the recorded steps
  DosError error = DosError::kNone;
};

struct RecordedStep {
  Step step;
  std::string path;
  int number;  // operation number (files) or ordinal of its kind (printer)
};

struct Run {
  RunEnd end = RunEnd::kQuit;
  std::vector<std::vector<std::string>> waits;  // rows 1 to 25 (index 0 unused)
  std::vector<std::string> final_rows;
  std::optional<size_t> answered;  // the wait at which the fault was answered
  // Prompts that came up after the fault had been answered once; check_case reports them unless an
  // abnormal end was expected.
  int extra_prompts = 0;
  bool blocked = false;
  // Set when the body calls arm. Until then a prompt belongs to the lead-in and takes its key from
  // the routine's script.
  bool armed = false;
  Files before, after;
  std::string started;
  std::optional<AbnormalEnd> abend;
  std::vector<RecordedStep> steps;
};

// The vector has one element more than the screen has rows, so that an index is the row number
// itself; element 0 stays empty.
std::vector<std::string> rows_of(const VideoMemory& v) {
  std::vector<std::string> rows(kRows + 1);
  for (int r = 1; r <= kRows; ++r) rows[static_cast<size_t>(r)] = v.row_text(r);
  return rows;
}

// Does one complete pass in a harness of its own. The undisturbed pass gives null for plan, fault
// and expect; a fault needs the plan too, because its step is looked up there.
Run run_once(const Routine& routine, const std::vector<RecordedStep>* plan, const Fault* fault,
             const Handling* expect, Answer answer) {
  Run run;
  ScreenHarness h(routine.program);
  routine.prepare(h);
  // Taken after prepare, so that the files it writes count as the old version, not as changes made
  // by the routine.
  run.before = snapshot(h.dir());

  std::deque<Key> normal;
  for (Key k : parse_keys(routine.keys)) normal.push_back(k);
  const Key esc = parse_keys("{Esc}").front();
  const Key enter = parse_keys("{Enter}").front();
  // Called at each wait for a key, and it types one key at most. The order of the tests decides
  // who gets the wait: the limit first, then the abnormal-end screen, then a prompt caused by the
  // fault, and the routine's own script last. An earlier test returns before the script loses a
  // key, so the script stays in step with the routine's questions.
  h.terminal.on_wait = [&](const VideoMemory& v) {
    run.waits.push_back(rows_of(v));
    const auto& rows = run.waits.back();
    if (run.waits.size() > kMaxWaits) {
      run.blocked = true;  // no key: the run ends here
      return;
    }
    if (is_abend_screen(rows)) {
      h.terminal.type(esc);
      return;
    }
    // A disk dialogue puts its message up with its prompt; a prompt row
    // without one is what an earlier prompt left behind.
    const bool prompt = disk_prompt(rows) != Prompt::kNone &&
                        rows[25].find_first_not_of(' ') != std::string::npos;
    // An entry that resumes has no prompt in row 24 to recognize it by, so the expected message in
    // row 25 stands in for one. The undisturbed pass expects nothing and never takes this path.
    const bool entry = expect && expect->at_entry && shows(rows[25], 2, expect->message);
    if (run.armed && (prompt || entry)) {
      // Only the first prompt gets the answer under test. Later ones get Esc to bring the routine
      // to an end, and are counted. In the undisturbed pass a prompt is recorded here as well,
      // which makes run_fault_matrix reject that pass.
      if (!run.answered) {
        run.answered = run.waits.size() - 1;
        h.terminal.type(answer == Answer::kEsc ? esc : enter);
      } else {
        ++run.extra_prompts;
        h.terminal.type(esc);
      }
      return;
    }
    // Once the script is used up no key is typed, and the run ends at that wait.
    if (!normal.empty()) {
      h.terminal.type(normal.front());
      normal.pop_front();
    }
  };

  int printer_opens = 0, printer_writes = 0, printer_closes = 0;
  // The body calls this once its lead-in is done. Faults are set and counting begins at this same
  // point in each pass, which is what lets an operation number from the first pass name the same
  // operation in a later one.
  const std::function<void()> arm = [&] {
    run.armed = true;
    if (routine.printer) {
      printer_opens = h.printer->opens();
      printer_writes = h.printer->writes();
      printer_closes = h.printer->closes();
      if (!fault) return;
      const RecordedStep& s = (*plan)[fault->step];
      if (s.step == Step::kPrinterOpen) h.printer->fail_open(fault->error);
      // The argument is the number of writes to let through: to fail the third write, number is 3
      // and 2 is passed.
      if (s.step == Step::kPrinterWrite) h.printer->fail_after_writes(s.number - 1, fault->error);
      if (s.step == Step::kPrinterClose) h.printer->fail_close(fault->error);
      return;
    }
    FaultPlan p;
    // Without a fault the plan only observes, and that is how the undisturbed pass learns its
    // steps.
    if (fault) p.fail_at[(*plan)[fault->step].number] = fault->error;
    p.observer = [&run](int n, FileOp op, const std::string& path) {
      run.steps.push_back({step_of(op), path, n});
    };
    h.files.set_fault_plan(std::move(p));
  };

  run.end = h.run([&](Runtime& rt) { routine.body(rt, arm); });
  // Removes the observer, which refers to the local run, so that nothing after the routine is
  // recorded or failed.
  h.files.clear_fault_plan();
  // The printer reports only totals, so its steps are rebuilt from the increase since arm. They
  // come out by kind, not in the order they happened: one open, three writes and one close give
  // five steps, the writes numbered 1 to 3.
  if (routine.printer && run.armed) {
    auto add = [&run](Step s, int n) {
      for (int i = 1; i <= n; ++i) run.steps.push_back({s, "LPT1", i});
    };
    add(Step::kPrinterOpen, h.printer->opens() - printer_opens);
    add(Step::kPrinterWrite, h.printer->writes() - printer_writes);
    add(Step::kPrinterClose, h.printer->closes() - printer_closes);
  }
  run.final_rows = rows_of(h.video);
  run.after = snapshot(h.dir());
  run.started = h.started();
  run.abend = h.rt.abnormal_end;
  return run;
}

// The outcome for a class that no rule names; "AB" is what the coverage table shows for it.
const Handling kAbend{.code = "AB", .abend = true};

// The first match wins, so a rule for one file must stand before a general one for the same step
// and class. The result refers into the routine's rules and is valid only as long as they are.
const Handling& handling_for(const Routine& r, const RecordedStep& s, DosError e) {
  for (const Rule& rule : r.rules) {
    // Steps are bits: kWriting is 4 + 8 = 12, so a close (8) matches it and a read (2) does not.
    if ((rule.steps & steps_of(s.step)) == 0) continue;
    if (std::find(rule.classes.begin(), rule.classes.end(), e) == rule.classes.end()) continue;
    if (!rule.file.empty() && base_name(s.path) != upper(rule.file)) continue;
    return rule.handling;
  }
  return kAbend;
}

std::string describe_end(RunEnd e) {
  switch (e) {
    case RunEnd::kQuit: return "quit";
    case RunEnd::kStarted: return "started";
    case RunEnd::kScriptEnded: return "script ended";
  }
  return "?";
}

std::string screen_text(const std::vector<std::string>& rows) {
  std::string s;
  for (size_t r = 1; r < rows.size(); ++r) {
    std::string line = rows[r];
    // Bytes outside printable ASCII, such as line-drawing characters, become "#" so that the
    // columns of the dump stay aligned in a plain log.
    for (char& c : line)
      if (static_cast<unsigned char>(c) < 32 || static_cast<unsigned char>(c) > 126) c = '#';
    s += (r < 10 ? " " : "") + std::to_string(r) + "|" + line + "|\n";
  }
  return s;
}

// The checks of one case; an empty result when it passed.
std::vector<std::string> check_case(const Routine& r, const Run& base, const Run& run,
                                    const RecordedStep& step, DosError e, const Handling& want,
                                    Answer answer) {
  std::vector<std::string> out;
  auto fail = [&out](std::string s) { out.push_back(std::move(s)); };
  // Null when no prompt or resumed entry was answered; otherwise the screen exactly as it stood
  // when the answer was typed.
  const std::vector<std::string>* at =
      run.answered ? &run.waits[*run.answered] : nullptr;

  if (run.blocked) fail("the routine kept waiting (more than " + std::to_string(kMaxWaits) +
                        " waits)");
  // An abnormal end is checked twice, by the code the runtime kept and by the screen the user
  // would have seen, since either could be wrong alone.
  if (want.abend) {
    if (!run.abend) {
      fail("no abnormal end");
    } else if (run.abend->code != code(e)) {
      fail("abnormal end with code " + std::to_string(run.abend->code));
    }
    const std::string title =
        "PROGRAM " + std::string(program_info(r.program).name) +
        ".00 ENDED ABNORMALLY DUE TO RUN TIME ERROR";
    char code_field[8];
    // The code is right-aligned in four columns: 53 becomes "  53", and the row must read "ERROR
    // 53  AT LINE".
    std::snprintf(code_field, sizeof code_field, "%4d", code(e));
    bool seen = false;
    for (const auto& w : run.waits)
      if (starts(w[20], 1, title + code_field + "  AT LINE")) seen = true;
    if (!seen) fail("the abnormal-end screen was not shown with \"" + title + code_field + "\"");
  } else {
    if (run.abend) fail("abnormal end with code " + std::to_string(run.abend->code));
    if (!want.starts.empty() && run.started != want.starts)
      fail("started \"" + run.started + "\" instead of " + std::string(want.starts));
    // A handling may wait for an answer at a prompt or at an entry. One that does neither must not
    // have stopped for an answer at all.
    const bool answered_here = want.prompt != Prompt::kNone || want.at_entry;
    if (answered_here && !at) {
      fail("no prompt was shown");
    } else if (at) {
      if (!answered_here) fail("an unexpected prompt was shown");
      if (!want.message.empty() && !shows((*at)[25], 2, want.message))
        fail("message row: \"" + (*at)[25] + "\"");
      if (want.prompt != Prompt::kNone && !starts((*at)[24], 2, prompt_text(want.prompt)))
        fail("prompt row: \"" + (*at)[24] + "\"");
      if (!want.row23.empty() && !starts((*at)[23], 2, want.row23))
        fail("row 23: \"" + (*at)[23] + "\"");
    } else if (!want.message.empty()) {
      // With no answer to mark the moment, the message may already have been overwritten, so any
      // wait of the run or the final screen will do.
      bool seen = shows(run.final_rows[25], 2, want.message);
      for (const auto& w : run.waits) seen = seen || shows(w[25], 2, want.message);
      if (!seen) fail("message \"" + std::string(want.message) + "\" was not shown");
    }
    if (run.extra_prompts > 0) fail("a second prompt after the answer");
  }

  // Every file as it was or wholly as the undisturbed run left it, and no
  // file besides those.
  std::set<std::string> names;
  // Names from all three snapshots are needed: run.after alone would miss a deleted file, and the
  // other two would miss a stray new one. A file found only in run.after matches neither side and
  // fails.
  for (const Files* f : {&run.before, &run.after, &base.after})
    for (const auto& [n, b] : *f) names.insert(n);
  for (const std::string& n : names) {
    const auto now = file_in(run.after, n);
    if (now != file_in(run.before, n) && now != file_in(base.after, n))
      fail(n + (now ? " is neither the old nor the new version (" + std::to_string(now->size()) +
                          " bytes)"
                    : " was removed"));
  }
  // Whether this answer makes the routine run again. If so, or if the handling completes
  // regardless, the outcome must equal the undisturbed run in files, ending and started program.
  // Otherwise, and after an abnormal end too, the file of the failed step must be unchanged.
  const bool retried = (answer == Answer::kEnter && want.enter_retries) ||
                       (answer == Answer::kEsc && want.esc_retries);
  if (!want.abend && (retried || want.completes)) {
    if (run.after != base.after) fail("the files are not the new version after the retry");
    if (run.end != base.end || run.started != base.started)
      fail("ended (" + describe_end(run.end) + " " + run.started + ") unlike the undisturbed run");
  } else if (!r.printer) {
    // Given up: the file that failed is as it was.
    for (const std::string& n : names)
      if (upper(n) == base_name(step.path) && file_in(run.after, n) != file_in(run.before, n))
        fail(n + " changed although the routine gave up on it");
  }
  if (!out.empty()) {
    std::string screen = "screen at the end:\n" + screen_text(run.final_rows);
    if (at) screen += "screen at the answer:\n" + screen_text(*at);
    out.push_back(screen);
  }
  return out;
}

}  // namespace

MatrixResult run_fault_matrix(const Routine& routine) {
  MatrixResult result;
  const Run base = run_once(routine, nullptr, nullptr, nullptr, Answer::kEsc);
  // Without a clean first pass there is nothing to compare with, so the matrix stops here with no
  // cases run.
  if (!base.armed || base.abend || base.answered || base.blocked || base.extra_prompts) {
    result.failures.push_back(routine.name + ": the undisturbed run did not go through (" +
                              describe_end(base.end) + ")\n" + screen_text(base.final_rows));
    return result;
  }
  std::vector<RecordedStep> plan;
  // Filtering keeps each step's original operation number, which the fault plan still needs.
  for (const RecordedStep& s : base.steps)
    if (routine.only_file.empty() || base_name(s.path) == upper(routine.only_file))
      plan.push_back(s);
  for (const RecordedStep& s : plan) {
    // The printer steps stand last in the enumeration, so the comparison with kPrinterOpen picks
    // them out from the file steps.
    result.steps.emplace_back(s.step, s.path);
    // The printer can be made to fail at its next open or close only.
    if (s.step != Step::kPrinterWrite && s.step >= Step::kPrinterOpen && s.number > 1)
      result.failures.push_back(routine.name + ": a second printer open or close");
  }
  // An empty plan would run no cases and look like success, so it counts as a failure.
  if (plan.empty()) result.failures.push_back(routine.name + ": no file operations");

  // A set of codes tests a class once even when several rules name it, and puts the table in
  // ascending order. The unnamed class is there to exercise the fallback to an abnormal end.
  std::set<int> classes{code(routine.unnamed)};
  for (const Rule& rule : routine.rules)
    for (DosError e : rule.classes) classes.insert(code(e));

  for (size_t i = 0; i < plan.size(); ++i) {
    for (int c : classes) {
      const DosError e = static_cast<DosError>(c);
      const Handling& want = handling_for(routine, plan[i], e);
      // Repeated steps on one file share this entry without conflict, because handling_for looks
      // only at the step, the base name and the class.
      result.handling[c][std::string(step_name(plan[i].step)) + " " + base_name(plan[i].path)] =
          std::string(want.code);
      const bool asks = !want.abend && (want.prompt != Prompt::kNone || want.at_entry);
      for (Answer a : {Answer::kEsc, Answer::kEnter}) {
        // Without a question the answer makes no difference, so one run is enough. With 5 steps
        // and 3 classes, 4 of the 15 pairs asking, there are 19 cases.
        if (a == Answer::kEnter && !asks) break;
        const Fault fault{i, e};
        const Run run = run_once(routine, &plan, &fault, &want, a);
        ++result.cases;
        std::vector<std::string> problems =
            check_case(routine, base, run, plan[i], e, want, a);
        if (problems.empty()) continue;
        std::ostringstream s;
        s << routine.name << ": step " << i + 1 << " (" << step_name(plan[i].step) << " "
          << plan[i].path << "), error " << c << ", expected " << want.code << ", answer "
          << (a == Answer::kEsc ? "Esc" : "Enter") << ":";
        for (const std::string& p : problems) s << "\n  " << p;
        result.failures.push_back(s.str());
      }
    }
  }
  return result;
}

std::string coverage_line(const Routine& routine, const MatrixResult& result) {
  // Steps in order, runs of the same step on the same file counted.
  std::set<std::string> files;
  for (const auto& st : result.steps) files.insert(base_name(st.second));
  // When all steps concern one file, its name is put once in front and left out of the single
  // steps.
  const bool one_file = files.size() == 1;
  auto step_text = [one_file](Step st, const std::string& path) {
    return std::string(step_name(st)) + (one_file ? "" : " " + base_name(path));
  };
  std::string steps;
  // Equal neighbours are folded: read, read, read, close becomes "read x3, close". Only adjacent
  // steps fold, so the order stays visible.
  for (size_t i = 0; i < result.steps.size();) {
    size_t j = i;
    while (j < result.steps.size() && result.steps[j] == result.steps[i]) ++j;
    if (!steps.empty()) steps += ", ";
    steps += step_text(result.steps[i].first, result.steps[i].second);
    if (j - i > 1) steps += " x" + std::to_string(j - i);
    i = j;
  }
  std::ostringstream s;
  s << routine.name << " (" << program_info(routine.program).name << ", " << result.cases
    << " cases)\n    steps: " << (one_file ? *files.begin() + ": " : "") << steps;
  for (const auto& [c, by_step] : result.handling) {
    // The steps of each handling, in the order the routine met them.
    std::vector<std::pair<std::string, std::vector<std::string>>> groups;
    for (const auto& st : result.steps) {
      const std::string key = std::string(step_name(st.first)) + " " + base_name(st.second);
      // The key must be built just as run_fault_matrix builds it; at throws if the two ever
      // differ.
      const std::string& code = by_step.at(key);
      auto g = std::find_if(groups.begin(), groups.end(),
                            [&](const auto& x) { return x.first == code; });
      // Inserting may move the vector's storage, so g is taken anew from insert.
      if (g == groups.end()) g = groups.insert(groups.end(), {code, {}});
      const std::string text = step_text(st.first, st.second);
      if (std::find(g->second.begin(), g->second.end(), text) == g->second.end())
        g->second.push_back(text);
    }
    s << "\n    " << c << ":";
    for (size_t g = 0; g < groups.size(); ++g) {
      s << (g ? "; " : " ") << groups[g].first;
      // A single group covers all the steps, so its code stands alone, as in "5: AB". With two it
      // reads "5: AB (open); RT (read, close)".
      if (groups.size() == 1) break;
      s << " (";
      for (size_t k = 0; k < groups[g].second.size(); ++k)
        s << (k ? ", " : "") << groups[g].second[k];
      s << ")";
    }
  }
  return s.str();
}

}  // namespace qx::test
