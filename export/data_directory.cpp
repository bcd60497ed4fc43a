#include "export/data_directory.h"

#include <set>
#include <string_view>

#include "common/catalog_io.h"
#include "common/portfolio_io.h"
#include "common/portfolio_list_io.h"
#include "datafiles/portfolio_list.h"
#include "platform/files.h"

namespace qx::exporter {

namespace {

// The data directory's files are its bare names, so that the names match as
// the programs match them (exactly, else in any case when unique).
class Reader {
 public:
  explicit Reader(const std::string& host_dir) : dir_(host_dir), files_(drive_map(host_dir)) {}

  ReadOutcome read(DataDirectory& data) {
    if (!read_catalog(data) || !read_list(data.portfolios)) return outcome_;
    std::set<std::string> seen;
    for (ListedPortfolio& p : data.portfolios) {
      if (!seen.insert(p.name).second) {
        p.repeated = true;
        continue;
      }
      if (!read_portfolio(p, data.catalog)) return outcome_;
    }
    return outcome_;
  }

 private:
  static DriveMap drive_map(const std::string& host_dir) {
    DriveMap m;
    m.program_dir = host_dir;
    m.current_root = host_dir;
    return m;
  }

  // The file as the directory names it, else as the data asks for it.
  std::string path_of(const RecordFile& file, std::string_view name) const {
    return file.host_path().empty() ? dir_ + "/" + std::string(name) : file.host_path();
  }

  bool refuse(const RecordFile& file, std::string_view name, std::string_view reason) {
    outcome_.ok = false;
    outcome_.file = path_of(file, name);
    outcome_.reason = std::string(reason);
    return false;
  }

  // Opens `name`; false when it cannot be read at all (`missing` tells
  // whether it is just not there or empty), with the refusal made for any
  // other error. Where the programs take a full disk, a full directory or a
  // refused access on opening for a missing file (on their system opening
  // could create it), a file that is there but cannot be read stops the
  // export with the system's reason: leaving it out would make an export
  // that looks whole.
  bool open(RecordFile& file, std::string_view name, int record_length, bool& missing) {
    missing = false;
    clear_last_host_errno();
    const DosError e = file.open(name, record_length);
    if (ok(e) && file.length() > 0) return true;
    file.abandon();
    if (ok(e) || e == DosError::kFileNotFound) {
      missing = true;
      return false;
    }
    return refuse(file, name, host_error_text(e));
  }

  bool read_record(RecordFile& file, std::string_view name, int n, std::string& bytes) {
    clear_last_host_errno();
    const DosError e = file.read(n, bytes);
    if (ok(e)) return true;
    const std::string reason = host_error_text(e);
    file.abandon();
    return refuse(file, name, reason);
  }

  bool read_catalog(DataDirectory& data) {
    Catalog& catalog = data.catalog;
    RecordFile file(files_);
    bool missing = false;
    if (!open(file, kCatalogFileName, kCatalogRecordLength, missing))
      return missing ? refuse(file, kCatalogFileName, kCatalogMissing) : false;
    std::string bytes;
    if (!read_record(file, kCatalogFileName, 1, bytes)) return false;
    CatalogHeader h;
    if (read_catalog_header(Record(bytes, kCatalogRecordLength), h) != HeaderCheck::kOk ||
        !catalog_counts_valid(h) || file.records() < h.count + 1) {
      file.abandon();
      return refuse(file, kCatalogFileName, kCatalogDefective);
    }
    catalog.take_header(h);
    catalog.clear();
    data.stored_version = h.version;
    for (int i = 1; i <= h.count; ++i) {
      if (!read_record(file, kCatalogFileName, i + 1, bytes)) return false;
      Record rec(bytes, kCatalogRecordLength);
      data.stored_entries.emplace_back(rec);
      repair_catalog_entry(rec, h.version);
      catalog.append(CatalogEntry(std::move(rec)));
    }
    // Converted as the catalog program converts it when it loads it.
    catalog.version = CatalogVersion::kCat3;
    file.abandon();
    return true;
  }

  bool read_list(std::vector<ListedPortfolio>& portfolios) {
    RecordFile file(files_);
    bool missing = false;
    if (!open(file, kListFileName, kListRecordLength, missing)) {
      if (!missing) return false;
      outcome_.warnings.push_back(path_of(file, kListFileName) +
                                  ": not found in data directory, no portfolios exported");
      return true;
    }
    std::string bytes;
    if (!read_record(file, kListFileName, 1, bytes)) return false;
    int capacity = kListTableSize, count = 0;
    if (check_list_header(Record(bytes, kListRecordLength), capacity, count) != ListCheck::kOk) {
      file.abandon();
      return refuse(file, kListFileName, kListDefective);
    }
    for (int i = 1; i <= count; ++i) {
      if (!read_record(file, kListFileName, i + 1, bytes)) return false;
      const Record entry(bytes, kListRecordLength);
      const std::string name = entry.text(list_entry::kName, list_entry::kNameWidth);
      if (!usable_portfolio_name(name)) {
        file.abandon();
        return refuse(file, kListFileName, kUnusablePortfolioName);
      }
      ListedPortfolio p;
      p.name = name.substr(0, name.find_last_not_of(' ') + 1);
      p.description = entry.text(list_entry::kDescription, list_entry::kDescriptionWidth);
      p.tagged = entry.byte(list_entry::kTag) > ' ';
      portfolios.push_back(std::move(p));
    }
    file.abandon();
    return true;
  }

  bool read_portfolio(ListedPortfolio& p, const Catalog& catalog) {
    const std::string name = portfolio_path("", p.name);
    RecordFile file(files_);
    bool missing = false;
    if (!open(file, name, kPortfolioRecordLength, missing)) {
      if (!missing) return false;
      outcome_.warnings.push_back(path_of(file, name) + ": not found in data directory, portfolio " +
                                  p.name + " exported without lots");
      return true;
    }
    std::string bytes;
    if (!read_record(file, name, 1, bytes)) return false;
    const Record header(bytes, kPortfolioRecordLength);
    if (!portfolio_header_valid(header, kPortfolioCapacity, file.records())) {
      file.abandon();
      return refuse(file, name, kPortfolioDefective);
    }
    const int n = header.int16(por_header::kCount);
    for (int i = 1; i <= n; ++i) {
      if (!read_record(file, name, i + 1, bytes)) return false;
      p.portfolio.insert_at(i, lot_from_record(bytes));
    }
    file.abandon();
    p.portfolio.join_catalog(catalog);
    p.file_found = true;
    return true;
  }

  std::string dir_;
  FileSystem files_;
  ReadOutcome outcome_;
};

}  // namespace

// Each call makes its own Reader, so no warning or refusal carries over from an earlier call.
ReadOutcome read_data_directory(const std::string& host_dir, DataDirectory& data) {
  return Reader(host_dir).read(data);
}

}  // namespace qx::exporter
