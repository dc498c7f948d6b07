/*
 * Lets a problem in LP or MPS format run through a solver that reads the tool's own format.
 * ProblemFile reads and converts the chosen file and writes the standard form to a temporary file,
 * whose path it returns for the run. LogPrologue and ResultEpilogue then use the problem and form
 * kept from that call, so they must follow it; without a successful conversion both return no
 * lines.
 */
#include "run/general_press.h"

#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <filesystem>

#include "general/lp_reader.h"
#include "general/mps_reader.h"
#include "general/problem_text.h"
#include "platform/errors.h"
#include "platform/number_format.h"
#include "run/exact_access.h"

namespace {

std::string FormatValue(long double value) { return FormatGeneral(value, "."); }

}  // namespace

TGeneralPress::~TGeneralPress() { RemoveConvertedFile(); }

void TGeneralPress::RemoveConvertedFile() {
  // The result of the removal is ignored, and clearing the name makes a repeated call do nothing.
  if (!convertedFile_.empty()) std::remove(convertedFile_.c_str());
  convertedFile_.clear();
}

std::string TGeneralPress::ProblemFile(const std::string& chosen) {
  RemoveConvertedFile();
  // Reset before anything can throw, so a failed read or write does not leave the previous press's
  // conversion marked as current.
  converted_ = false;
  chosen_ = chosen;
  format_ = forced_ ? *forced_ : FormatOfFile(chosen);
  if (format_ == TProblemFormat::Own) return chosen;
  problem_ = format_ == TProblemFormat::Lp ? ReadLpFile(chosen) : ReadMpsFile(chosen);
  form_ = ConvertToStandardForm(problem_);
  answer_ = TFloatOriginal();
  const std::string text = StandardProblemText(problem_, form_);
  std::string pattern =
      (std::filesystem::temp_directory_path() / "simplex-standard-XXXXXX").string();
  const int fd = mkstemp(pattern.data());
  if (fd < 0) RaiseIoError(errno, pattern);
  // Recorded as soon as the file exists, so that it is removed later even if writing it fails.
  convertedFile_ = pattern;
  std::size_t written = 0;
  // write may take only part: if 4096 of 10000 bytes are written, the next call starts at 4096
  // with 5904 left.
  while (written < text.size()) {
    const ssize_t got = write(fd, text.data() + written, text.size() - written);
    if (got < 0) {
      // Saved first because close may change errno.
      const int err = errno;
      close(fd);
      RaiseIoError(err, pattern);
    }
    written += static_cast<std::size_t>(got);
  }
  // A write error may show only at close, so the file counts as converted only after this
  // succeeds.
  if (close(fd) != 0) RaiseIoError(errno, pattern);
  converted_ = true;
  return convertedFile_;
}

std::vector<std::string> TGeneralPress::LogPrologue() {
  if (!converted_) return {};
  std::vector<std::string> lines{
      "Umformung der Datei " + std::filesystem::path(chosen_).filename().string() + " (" +
          (format_ == TProblemFormat::Lp ? "LP" : "MPS") + "-Format) in die Standardform",
      ""};
  AppendLines(lines, WrittenProblemText(problem_));
  lines.emplace_back("");
  AppendLines(lines, ConversionMapText(problem_, form_));
  lines.emplace_back("");
  lines.emplace_back("Die Standardform folgt als Startdaten.");
  // The last line announces the start data, so these lines belong directly before them in the log.
  lines.emplace_back("");
  return lines;
}

void FinalStateOf(const TWorkspace& ws, int rows, std::vector<long double>& columns,
                  std::vector<int>& basis, std::vector<int>& kept) {
  // Columns outside the basis keep this 0.
  columns.assign(ws.n, 0);
  basis.clear();
  kept.clear();
  for (int k = 1; k <= ws.m; ++k) {
    const int column = ws.basisList(k);
    basis.push_back(column - 1);
    // With n = 4, basic column 3 at 2.5 sets columns[2] = 2.5; column 6 is artificial and has no
    // place here.
    if (column >= 1 && column <= ws.n) columns[static_cast<std::size_t>(column - 1)] = ws.xB(k);
  }
  // With 3 rows and equation 2 dropped, `kept` becomes {0, 2}.
  for (int r = 1; r <= rows; ++r) {
    bool dropped = false;
    for (int d = 1; d <= ws.trace.droppedCount; ++d) {
      dropped = dropped || ws.trace.droppedEquations(d) == r;
    }
    if (!dropped) kept.push_back(r - 1);
  }
  for (const int column : basis) {
    if (column < 0 || column >= ws.n) kept.clear();  // an artificial column: no duals
  }
}

std::vector<std::string> TGeneralPress::ResultEpilogue(const TWorkspace& ws) {
  if (!converted_) return {};
  const TExactStatus status = ws.infeasible  ? TExactStatus::Infeasible
                              : ws.unbounded ? TExactStatus::Unbounded
                                             : TExactStatus::Optimal;
  std::vector<long double> columns;
  std::vector<int> basis;
  std::vector<int> kept;
  FinalStateOf(ws, form_.problem.m, columns, basis, kept);
  // These two lists keep the workspace's 1-based numbers, unlike the 0-based positions in
  // `columns`.
  answer_ = FinalBasisAnswer(problem_, form_, status, columns, FinalBasisColumns(ws),
                             DroppedEquations(ws));
  return OriginalAnswerLines(problem_, answer_, FormatValue);
}
