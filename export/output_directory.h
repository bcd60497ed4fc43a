#pragma once
// Writing an export into its output directory, all or nothing: every file is
// written in full and flushed beside its old version before any of them
// replaces it, so a failure (a full disk, a refused access) leaves an earlier
// export as it was, and directories that the export created for it are
// removed again. Files of an earlier export that the new one no longer has
// are removed once the new files are in place; other files in the directory
// are never touched.
#include <functional>
#include <string>
#include <string_view>
#include <vector>

namespace qx::exporter {

struct OutputFile {
  std::string name;
  std::string content;
};

struct OutputOutcome {
  bool ok = true;
  std::string path;                  // what failed, when it failed
  std::string reason;                // the system's text
  std::vector<std::string> written;  // paths, in the order of the files
  std::vector<std::string> removed;  // paths of an earlier export's files
};

// `earlier_export` tells the names that an earlier export may have written
// and that are removed when they are not among `files`.
OutputOutcome write_output_directory(const std::string& dir, const std::vector<OutputFile>& files,
                                     const std::function<bool(std::string_view)>& earlier_export);

}  // namespace qx::exporter
