/*
 * Writes a set of files into a directory in stages: it creates the missing directories, stages
 * every file, commits them one by one, and only then deletes leftovers of an earlier export. An
 * Output serves a single write. Its destructor cleans up from what staged_, created_ and outcome_
 * hold by then, so the early returns need no cleanup of their own. The first failure ends the run
 * and is kept in outcome_.
 */
#include "export/output_directory.h"

#include <filesystem>
#include <set>
#include <system_error>

#include "platform/files.h"

namespace qx::exporter {

namespace {

namespace fs = std::filesystem;

class Output {
 public:
  explicit Output(const std::string& dir) : dir_(dir) {
    // "out/" and "out" are one directory, and its files "out/NAME".
    while (dir_.size() > 1 && dir_.back() == '/') dir_.pop_back();
  }
  // After a complete commit the staged list is empty and nothing is discarded. After a failure the
  // created directories go too, innermost first, because fs::remove takes only an empty directory;
  // one that already holds a committed file stays, and that error is ignored.
  ~Output() {
    for (const StagedFile& s : staged_) discard_staged_file(s);
    if (!outcome_.ok) {
      std::error_code ec;
      for (auto it = created_.rbegin(); it != created_.rend(); ++it) fs::remove(*it, ec);
    }
  }
  Output(const Output&) = delete;
  Output& operator=(const Output&) = delete;

  OutputOutcome write(const std::vector<OutputFile>& files,
                      const std::function<bool(std::string_view)>& earlier_export) {
    if (!make_directory()) return outcome_;
    for (const OutputFile& f : files) {
      StagedFile s;
      clear_last_host_errno();
      const DosError e = stage_file(path(f.name), f.content, s);
      if (!ok(e)) return fail(path(f.name), host_error_text(e));
      staged_.push_back(std::move(s));
    }
    // Every new file is complete: now they replace the old ones. A rename
    // within one directory of a file already made there hardly fails; if
    // one does, the files before it are new and the rest old.
    for (size_t i = 0; i < files.size(); ++i) {
      clear_last_host_errno();
      const DosError e = commit_staged_file(staged_[i]);
      // The entry stays in the list, which keeps staged_[i] paired with files[i]; the empty name
      // marks it as done, whether or not the commit succeeded.
      staged_[i].temp.clear();
      if (!ok(e)) return fail(path(files[i].name), host_error_text(e));
      outcome_.written.push_back(path(files[i].name));
    }
    staged_.clear();
    std::set<std::string_view> names;
    for (const OutputFile& f : files) names.insert(f.name);
    remove_earlier(names, earlier_export);
    return outcome_;
  }

 private:
  std::string path(std::string_view name) const {
    return dir_ == "/" ? "/" + std::string(name) : dir_ + "/" + std::string(name);
  }

  OutputOutcome fail(const std::string& path, const std::string& reason) {
    outcome_.ok = false;
    outcome_.path = path;
    outcome_.reason = reason;
    return outcome_;
  }

  // The directory and the missing ones above it, outermost first.
  bool make_directory() {
    std::vector<fs::path> missing;
    // Climbs to the nearest existing directory. For "a/b/c" with only "a" present, missing holds
    // a/b/c, then a/b, and the reverse loop below creates a/b first. A relative path ends at an
    // empty parent, an absolute one at the root, which is its own parent.
    for (fs::path p = dir_; !p.empty();) {
      std::error_code ec;
      const fs::file_status st = fs::status(p, ec);
      if (fs::exists(st)) {
        if (fs::is_directory(st)) break;
        fail(p.string(), std::make_error_code(std::errc::not_a_directory).message());
        return false;
      }
      if (ec && ec != std::errc::no_such_file_or_directory) {
        fail(p.string(), ec.message());
        return false;
      }
      missing.push_back(p);
      if (p.parent_path() == p) break;
      p = p.parent_path();
    }
    for (auto it = missing.rbegin(); it != missing.rend(); ++it) {
      std::error_code ec;
      if (!fs::create_directory(*it, ec) && ec) {
        fail(it->string(), ec.message());
        return false;
      }
      created_.push_back(*it);
    }
    return true;
  }

  void remove_earlier(const std::set<std::string_view>& names,
                      const std::function<bool(std::string_view)>& earlier_export) {
    std::error_code ec;
    // Names are collected first and deleted after the walk, so that the directory does not change
    // under the iterator.
    std::vector<std::string> old;
    for (fs::directory_iterator it(dir_, ec), end; !ec && it != end; it.increment(ec)) {
      const std::string name = it->path().filename().string();
      std::error_code type_ec;
      if (!names.contains(name) && earlier_export(name) && it->is_regular_file(type_ec))
        old.push_back(name);
    }
    // The new files are already in place here, so this failure returns ok as false along with the
    // written list.
    if (ec) {
      fail(dir_, ec.message());
      return;
    }
    for (const std::string& name : old) {
      if (!fs::remove(path(name), ec) && ec) {
        fail(path(name), ec.message());
        return;
      }
      outcome_.removed.push_back(path(name));
    }
  }

  std::string dir_;
  std::vector<fs::path> created_;
  std::vector<StagedFile> staged_;
  OutputOutcome outcome_;
};

}  // namespace

OutputOutcome write_output_directory(const std::string& dir, const std::vector<OutputFile>& files,
                                     const std::function<bool(std::string_view)>& earlier_export) {
  return Output(dir).write(files, earlier_export);
}

}  // namespace qx::exporter
