// The PDF printer: the bytes of a printout laid out on sheets as a line
// printer would, then written as one PDF file through libharu.
#include "platform/pdf_printer.h"

#include <dlfcn.h>
#include <hpdf.h>
#include <sys/stat.h>

#include <ctime>
#include <string>
#include <type_traits>
#include <vector>

#include "platform/ascii_case.h"
#include "platform/cp437.h"
#include "platform/files.h"

namespace qx {

namespace {

// Letter paper in points; 80 columns of 10-point Courier (6 points a
// character) centred, and the 66 lines of a sheet at 11 points.
constexpr float kPageWidth = 612, kPageHeight = 792;
constexpr float kFontSize = 10, kLeading = 11;
constexpr float kLeft = (kPageWidth - 80 * 6) / 2;
constexpr float kFirstBaseline = kPageHeight - (kPageHeight - kPdfPageLines * kLeading) / 2 - 8;

// The font's WinAnsi byte for a code page 437 character. Latin-1 covers the
// accented letters and most symbols; the rest print as their ASCII stand-in.
char font_byte(uint8_t cp437) {
  if (cp437 < 0x80) return static_cast<char>(cp437);
  const char32_t u = cp437_to_unicode(cp437);
  if (u >= 0xA0 && u <= 0xFF) return static_cast<char>(static_cast<unsigned char>(u));
  if (u == 0x0192) return static_cast<char>(0x83);  // the florin sign
  return cp437_to_ascii(cp437);
}

using Page = std::vector<std::string>;

// Lays the bytes out on sheets. A page begins with the first byte that puts
// something on it, so a form feed at the end of a printout leaves no empty
// sheet behind, while two form feeds in a row eject a blank one. A form feed
// right after the line feed that filled a sheet finds the paper at the top
// of the next one already.
class Sheets {
 public:
  void feed(std::string_view bytes) {
    for (const char ch : bytes) {
      const auto b = static_cast<uint8_t>(ch);
      switch (b) {
        case '\f':
          if (!filled_) begin_page();
          in_page_ = filled_ = false;
          break;
        case '\n':
          begin_page();
          column_ = 0;
          if (++line_ == kPdfPageLines) {
            // The sheet is full.
            in_page_ = false;
            filled_ = true;
          }
          break;
        case '\r':
          begin_page();
          column_ = 0;
          break;
        default:
          // Other control codes move nothing on a line printer.
          if (b < 0x20 || b == 0x7F) break;
          begin_page();
          put(font_byte(b));
          break;
      }
    }
  }

  const std::vector<Page>& pages() const { return pages_; }

 private:
  void begin_page() {
    if (in_page_) return;
    pages_.emplace_back();
    in_page_ = true;
    filled_ = false;
    line_ = 0;
    column_ = 0;
  }

  void put(char c) {
    Page& page = pages_.back();
    if (page.size() <= static_cast<size_t>(line_)) page.resize(static_cast<size_t>(line_) + 1);
    std::string& text = page[static_cast<size_t>(line_)];
    if (text.size() <= column_) text.resize(column_ + 1, ' ');
    text[column_++] = c;
  }

  std::vector<Page> pages_;
  bool in_page_ = false;
  bool filled_ = false;  // the last line feed filled the sheet
  int line_ = 0;
  size_t column_ = 0;
};

void on_pdf_error(HPDF_STATUS, HPDF_STATUS, void* failed) { *static_cast<bool*>(failed) = true; }

// The library is loaded at the first PDF printout, not at every program
// start: most runs print nothing, and a start then maps three libraries less.
struct PdfLibrary {
  decltype(&HPDF_New) New = nullptr;
  decltype(&HPDF_Free) Free = nullptr;
  decltype(&HPDF_SetCompressionMode) SetCompressionMode = nullptr;
  decltype(&HPDF_SetInfoAttr) SetInfoAttr = nullptr;
  decltype(&HPDF_GetFont) GetFont = nullptr;
  decltype(&HPDF_AddPage) AddPage = nullptr;
  decltype(&HPDF_Page_SetWidth) Page_SetWidth = nullptr;
  decltype(&HPDF_Page_SetHeight) Page_SetHeight = nullptr;
  decltype(&HPDF_Page_BeginText) Page_BeginText = nullptr;
  decltype(&HPDF_Page_SetFontAndSize) Page_SetFontAndSize = nullptr;
  decltype(&HPDF_Page_TextOut) Page_TextOut = nullptr;
  decltype(&HPDF_Page_EndText) Page_EndText = nullptr;
  decltype(&HPDF_SaveToStream) SaveToStream = nullptr;
  decltype(&HPDF_GetStreamSize) GetStreamSize = nullptr;
  decltype(&HPDF_ReadFromStream) ReadFromStream = nullptr;
};

// Null when the library is not installed or lacks a function.
const PdfLibrary* pdf_library() {
  static const PdfLibrary* const lib = []() -> const PdfLibrary* {
    void* h = ::dlopen(QX_HPDF_SONAME, RTLD_NOW | RTLD_LOCAL);
    if (h == nullptr) return nullptr;
    static PdfLibrary l;
    bool complete = true;
    auto get = [&](auto& fn, const char* name) {
      fn = reinterpret_cast<std::remove_reference_t<decltype(fn)>>(::dlsym(h, name));
      complete = complete && fn != nullptr;
    };
    get(l.New, "HPDF_New");
    get(l.Free, "HPDF_Free");
    get(l.SetCompressionMode, "HPDF_SetCompressionMode");
    get(l.SetInfoAttr, "HPDF_SetInfoAttr");
    get(l.GetFont, "HPDF_GetFont");
    get(l.AddPage, "HPDF_AddPage");
    get(l.Page_SetWidth, "HPDF_Page_SetWidth");
    get(l.Page_SetHeight, "HPDF_Page_SetHeight");
    get(l.Page_BeginText, "HPDF_Page_BeginText");
    get(l.Page_SetFontAndSize, "HPDF_Page_SetFontAndSize");
    get(l.Page_TextOut, "HPDF_Page_TextOut");
    get(l.Page_EndText, "HPDF_Page_EndText");
    get(l.SaveToStream, "HPDF_SaveToStream");
    get(l.GetStreamSize, "HPDF_GetStreamSize");
    get(l.ReadFromStream, "HPDF_ReadFromStream");
    return complete ? &l : nullptr;
  }();
  return lib;
}

// The PDF document of the pages; false when the library failed.
bool render_pdf(const std::vector<Page>& pages, const std::string& title, std::string& pdf) {
  const PdfLibrary* hpdf = pdf_library();
  if (hpdf == nullptr) return false;
  bool failed = false;
  HPDF_Doc doc = hpdf->New(on_pdf_error, &failed);
  if (doc == nullptr) return false;
  hpdf->SetCompressionMode(doc, HPDF_COMP_ALL);
  hpdf->SetInfoAttr(doc, HPDF_INFO_CREATOR, "QX3");
  hpdf->SetInfoAttr(doc, HPDF_INFO_TITLE, title.c_str());
  HPDF_Font font = hpdf->GetFont(doc, "Courier", "WinAnsiEncoding");
  for (size_t p = 0; p < pages.size() && !failed; ++p) {
    HPDF_Page page = hpdf->AddPage(doc);
    if (failed) break;
    hpdf->Page_SetWidth(page, kPageWidth);
    hpdf->Page_SetHeight(page, kPageHeight);
    hpdf->Page_BeginText(page);
    hpdf->Page_SetFontAndSize(page, font, kFontSize);
    for (size_t i = 0; i < pages[p].size(); ++i) {
      std::string text = pages[p][i];
      while (!text.empty() && text.back() == ' ') text.pop_back();
      if (text.empty()) continue;
      hpdf->Page_TextOut(page, kLeft, kFirstBaseline - static_cast<float>(i) * kLeading,
                         text.c_str());
    }
    hpdf->Page_EndText(page);
  }
  if (!failed) hpdf->SaveToStream(doc);
  if (!failed) {
    HPDF_UINT32 size = hpdf->GetStreamSize(doc);
    pdf.assign(size, '\0');
    const HPDF_STATUS read =
        size == 0 ? HPDF_OK
                  : hpdf->ReadFromStream(doc, reinterpret_cast<HPDF_BYTE*>(pdf.data()), &size);
    // Reading the whole stream meets its end, which the library reports.
    failed = size != pdf.size() || pdf.empty() || (read != HPDF_OK && read != HPDF_STREAM_EOF);
  }
  hpdf->Free(doc);
  return !failed;
}

bool is_directory(const std::string& path) {
  struct stat st {};
  return ::stat(path.c_str(), &st) == 0 && S_ISDIR(st.st_mode);
}

bool exists(const std::string& path) {
  struct stat st {};
  return ::lstat(path.c_str(), &st) == 0;
}

class PdfPrinter final : public PrinterDevice {
 public:
  explicit PdfPrinter(std::string directory) : directory_(std::move(directory)) {}
  ~PdfPrinter() override { close(); }

  DosError open() override {
    if (open_) close();
    if (!is_directory(directory_)) return DosError::kPrinterFault;
    sheets_ = Sheets();
    opened_at_ = std::time(nullptr);
    open_ = true;
    return DosError::kNone;
  }

  DosError write(std::string_view bytes) override {
    if (!open_) return DosError::kPrinterFault;
    sheets_.feed(bytes);
    return DosError::kNone;
  }

  DosError close() override {
    if (!open_) return DosError::kNone;
    open_ = false;
    if (sheets_.pages().empty()) return DosError::kNone;
    std::string pdf;
    const std::string title = job_name_.empty() ? "QX3" : job_name_;
    if (!render_pdf(sheets_.pages(), title, pdf)) return DosError::kPrinterFault;
    return ok(safe_write_file(free_name(), pdf)) ? DosError::kNone : DosError::kPrinterFault;
  }

  void set_job_name(std::string_view name) override { job_name_ = std::string(name); }

 private:
  // The stem and the time the printout began, numbered when a printout of
  // the same second is there already.
  std::string free_name() const {
    std::tm t{};
    localtime_r(&opened_at_, &t);
    char when[32];
    if (std::strftime(when, sizeof when, "-%Y%m%d-%H%M%S", &t) == 0) when[0] = '\0';
    const std::string base = directory_ + "/" + pdf_job_stem(job_name_) + when;
    std::string path = base + ".pdf";
    for (int n = 2; exists(path); ++n) path = base + "-" + std::to_string(n) + ".pdf";
    return path;
  }

  std::string directory_;
  std::string job_name_;
  Sheets sheets_;
  std::time_t opened_at_ = 0;
  bool open_ = false;
};

}  // namespace

std::string pdf_job_stem(std::string_view job_name) {
  constexpr size_t kMaxStem = 80;
  std::string stem;
  bool gap = false;
  for (const char ch : job_name) {
    const char c = ascii_upper(ch);
    if ((c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9')) {
      if (gap && !stem.empty()) stem += '-';
      gap = false;
      stem += c;
    } else {
      gap = true;
    }
  }
  // A long name loses whole words from its end.
  if (stem.size() > kMaxStem) {
    const size_t cut = stem.rfind('-', kMaxStem);
    stem.resize(cut == std::string::npos || cut == 0 ? kMaxStem : cut);
  }
  return stem.empty() ? "QX3" : stem;
}

std::unique_ptr<PrinterDevice> make_pdf_printer(std::string directory) {
  return std::make_unique<PdfPrinter>(std::move(directory));
}

}  // namespace qx
