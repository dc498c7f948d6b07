// simplex-batch [OPTIONS] FILE...: the headless companion of the window. Runs the Start
// command on each FILE in turn as if FILE had been chosen in the open-file dialog, starting
// from an empty output panel; writes FILE.out; prints the panel's lines to standard output
// (UTF-8, one per line), or with --json one JSON object per file; --exact adds the answer
// proven in exact rational arithmetic. LP and MPS files are converted into the standard form
// first (batch/general_file.h); --convert only writes that conversion.
// Exit codes: 0 every run completed (optimum, empty feasible region or unbounded objective);
// 1 an error ended a run (the error box's text on standard error); 2 wrong usage.
#include <unistd.h>

#include <array>
#include <cerrno>
#include <clocale>
#include <cstddef>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <system_error>
#include <vector>

#include "batch/exact_text.h"
#include "batch/file_run.h"
#include "batch/general_file.h"
#include "platform/errors.h"
#include "platform/locale_settings.h"
#include "report/path_steps.h"
#include "report/report.h"
#include "run/exact_in_process.h"
#include "run/press_report.h"

namespace {

constexpr const char* Usage =
    "Aufruf: simplex-batch [OPTIONEN] PROBLEMDATEI...\n"
    "Mehr zeigt „simplex-batch --help“.\n";

constexpr const char* Help =
    "Aufruf: simplex-batch [OPTIONEN] PROBLEMDATEI...\n"
    "Löst jede PROBLEMDATEI (Ax=b, c*x->min, x>=0) wie ein Druck auf Start im Fenster:\n"
    "schreibt das Protokoll PROBLEMDATEI.out und gibt die Zeilen des Ausgabefensters aus,\n"
    "bei mehreren Dateien jeweils nach einer Zeile \"==> PROBLEMDATEI <==\".\n"
    "Dateien auf .lp (CPLEX-LP-Format) und .mps (MPS-Format) werden zuerst exakt in die\n"
    "Standardform umgeformt; die Lösung folgt auch in den Variablen und Zeilen wie geschrieben.\n"
    "\n"
    "Optionen:\n"
    "  --json         je Datei ein JSON-Objekt in einer Zeile (JSON Lines) statt der\n"
    "                 Zeilen des Ausgabefensters; bei einem Optimum mit der exakten\n"
    "                 Sensitivitätsanalyse im Feld \"ranging\" (Bereiche der Kosten und\n"
    "                 rechten Seiten)\n"
    "  --exact        das Ergebnis zusätzlich exakt in rationaler Arithmetik bestimmen\n"
    "                 und mit seinem geprüften Zertifikat ausgeben\n"
    "  --ranging      wie --exact (aus früheren Versionen)\n"
    "  --report DIR   je Datei einen Bericht DIR/NAME.html (Problem, Ergebnis mit\n"
    "                 Nachweis, Sensitivitätsanalyse, Endtableau, Bild, jede Iteration\n"
    "                 mit ihrem Tableau; druckbar auf A4); wie --exact; DIR wird\n"
    "                 angelegt, wenn er fehlt\n"
    "  --log-dir DIR  die Protokolle als DIR/NAME.out schreiben statt neben die Dateien\n"
    "                 (so lassen sich schreibgeschützte Ordner prüfen); DIR wird\n"
    "                 angelegt, wenn er fehlt\n"
    "  --format own|lp|mps\n"
    "                 jede PROBLEMDATEI in diesem Format lesen, gleich welche Endung sie hat\n"
    "                 (own: das eigene Format Ax=b)\n"
    "  --convert DATEI\n"
    "                 nur umformen: die Standardform der LP- oder MPS-DATEI im eigenen Format\n"
    "                 auf die Standardausgabe, die Zuordnung ihrer Spalten und Zeilen auf\n"
    "                 die Standardfehlerausgabe schreiben\n"
    "  --map DATEI    mit --convert: die Zuordnung in die DATEI schreiben\n"
    "  -              als PROBLEMDATEI: das Problem von der Standardeingabe lesen; ein\n"
    "                 Protokoll (DIR/stdin.out) entsteht nur mit --log-dir\n"
    "  -h, --help     diese Hilfe ausgeben\n"
    "  -V, --version  die Versionsnummer ausgeben\n"
    "\n"
    "Fehler und Warnungen stehen auf der Standardfehlerausgabe, jeweils nach\n"
    "\"simplex-batch: PROBLEMDATEI: \".\n"
    "\n"
    "Rückgabewert:\n"
    "  0  jeder Lauf ist zu Ende gekommen (Optimum, leerer zulässiger Bereich oder\n"
    "     nach unten unbeschränkte Zielfunktion)\n"
    "  1  ein Lauf endete mit einem Fehler (die übrigen Dateien werden trotzdem gelöst)\n"
    "  2  falscher Aufruf\n";

// Where standard input's run writes its run log when no folder for the run logs is given: nowhere.
constexpr const char* NoRunLog = "/dev/null";

// The options for files as people write them (batch/general_file.h).
struct TGeneralOptions {
  std::optional<TProblemFormat> format;  // --format; none: by each file's extension
  std::string convert;                   // --convert FILE
  std::string mapFile;                   // --map FILE
};

struct TOptions {
  bool json = false;
  bool exact = false;
  bool ranging = false;      // --report: the exact answer with its sensitivity analysis (also
                             // --ranging, now the same as --exact)
  std::string reportFolder;  // --report: the folder of the HTML reports; empty: none
  std::string logFolder;     // --log-dir: the folder of the run logs; empty: next to each file
  std::vector<std::string> files;
  TGeneralOptions general;
};

// Standard input as the regular file that the reader needs: a copy in the temporary folder,
// removed with this object. A failure to make it is kept as the system's error code.
class TStdinCopy {
 public:
  TStdinCopy() {
    std::string pattern =
        (std::filesystem::temp_directory_path(failed_) / "simplex-batch-XXXXXX").string();
    const int fd = ::mkstemp(pattern.data());
    if (fd < 0) {
      code_ = errno;
      return;
    }
    path_ = pattern;
    std::array<char, 65536> buffer;
    for (;;) {
      const ssize_t got = ::read(STDIN_FILENO, buffer.data(), buffer.size());
      if (got == 0) break;
      if (got < 0 && errno == EINTR) continue;
      if (got < 0 || !WriteAll(fd, buffer.data(), static_cast<std::size_t>(got))) {
        code_ = errno;
        break;
      }
    }
    if (::close(fd) != 0 && code_ == 0) code_ = errno;
  }
  ~TStdinCopy() {
    if (!path_.empty()) std::filesystem::remove(path_, failed_);
  }
  TStdinCopy(const TStdinCopy&) = delete;
  TStdinCopy& operator=(const TStdinCopy&) = delete;
  const std::string& Path() const { return path_; }
  int Code() const { return code_; }

 private:
  static bool WriteAll(int fd, const char* data, std::size_t size) {
    while (size > 0) {
      const ssize_t wrote = ::write(fd, data, size);
      if (wrote < 0 && errno == EINTR) continue;
      if (wrote < 0) return false;
      data += wrote;
      size -= static_cast<std::size_t>(wrote);
    }
    return true;
  }

  std::string path_;
  int code_ = 0;
  std::error_code failed_;
};

// One argument's run: "-" reads standard input, with no run log unless a folder for the run
// logs is given (then "stdin.out" there); a file's run log goes into that folder as NAME.out.
// `copy` is standard input's copy for "-" (null for a file); it must outlive the exact part,
// which reads the file again. `exact` gives the exact answer, else `ranging` the sensitivity
// analysis of an optimum alone (RunFile); `ranged`: they ask with it, and so does `arbiter`;
// `keepPath`: the run records its path for the report (RunFile).
TFileRun RunArgument(const std::string& file, const std::string& logFolder, const TStdinCopy* copy,
                     IExactSolver* exact, IExactSolver* arbiter, IExactSolver* ranging, bool ranged,
                     bool keepPath, std::optional<TProblemFormat> format) {
  const TProblemFormat read = FormatOfArgument(file, format);
  if (copy != nullptr) {
    if (copy->Code() != 0) {
      TFileRun failed;
      failed.file = file;
      const EInOutError error(copy->Code());
      failed.errorText = ErrorBoxText(error.Message());
      failed.errorKind = ErrorKind(error);
      failed.ioErrorCode = copy->Code();
      return failed;
    }
    const std::string logName = logFolder.empty() ? NoRunLog : logFolder + "/stdin.out";
    if (read != TProblemFormat::Own) {
      return RunGeneralFile(file, read, exact, arbiter, copy->Path(), logName, ranging, ranged,
                            keepPath);
    }
    return RunFile(file, exact, arbiter, copy->Path(), logName, nullptr, ranging, ranged, keepPath);
  }
  const std::string logName =
      logFolder.empty()
          ? std::string()
          : logFolder + "/" + std::filesystem::path(file).filename().string() + ".out";
  if (read != TProblemFormat::Own) {
    return RunGeneralFile(file, read, exact, arbiter, {}, logName, ranging, ranged, keepPath);
  }
  return RunFile(file, exact, arbiter, {}, logName, nullptr, ranging, ranged, keepPath);
}

// The exact answer through `inner`, with the sensitivity analysis asked for as well.
class TRangingSolver final : public IExactSolver {
 public:
  explicit TRangingSolver(IExactSolver& inner) : inner_(inner) {}
  TExactReply Solve(const TExactRequest& request) override {
    TExactRequest ranged = request;
    ranged.ranging = true;
    return inner_.Solve(ranged);
  }

 private:
  IExactSolver& inner_;
};

// The run log of `file` where RunArgument has it written; empty: none is written.
std::string RunLogName(const std::string& file, const std::string& logFolder) {
  if (file == "-") return logFolder.empty() ? std::string() : logFolder + "/stdin.out";
  if (!logFolder.empty()) {
    return logFolder + "/" + std::filesystem::path(file).filename().string() + ".out";
  }
  std::error_code failed;
  const std::filesystem::path full = std::filesystem::absolute(file, failed);
  return (failed ? file : full.string()) + ".out";
}

// --report DIR: the report needs the exact answer and its ranging.
bool TakeReportFolder(const char* folder, TOptions& options) {
  if (folder == nullptr || folder[0] == '\0') {
    std::fputs("simplex-batch: --report braucht einen Ordner\n", stderr);
    return false;
  }
  options.reportFolder = folder;
  options.exact = true;
  options.ranging = true;
  return true;
}

// Makes `folder` (for `what`: "die Berichte", "die Protokolle") a folder: one that does not
// exist is created, with the folders above it. False, with the reason on standard error, when
// the name is taken by something else or the folder cannot be created.
bool PrepareFolder(const std::string& folder, const char* what) {
  std::error_code failed;
  if (std::filesystem::is_directory(folder, failed)) return true;
  if (std::filesystem::exists(std::filesystem::symlink_status(folder, failed))) {
    std::fprintf(stderr, "simplex-batch: %s: kein Ordner für %s\n", folder.c_str(), what);
    return false;
  }
  failed.clear();
  std::filesystem::create_directories(folder, failed);
  if (failed || !std::filesystem::is_directory(folder, failed)) {
    std::fprintf(stderr, "simplex-batch: %s: Ordner für %s nicht anlegbar: %s\n", folder.c_str(),
                 what, WriteFailureReason(failed.value() != 0 ? failed.value() : EIO).c_str());
    return false;
  }
  return true;
}

// A run that ended because its run log `logName` could not be created or written says so, with
// the log's path and, when the run logs go next to the files, where else they can go: its
// error's text becomes "Protokoll PATH nicht schreibbar: REASON" (the window's error box keeps
// the plain text of the error). True when the text was changed.
bool NameTheRunLog(TFileRun& run, const std::string& logName, bool logFolderGiven) {
  if (logName.empty() || run.ioErrorPath != logName) return false;
  std::string text = "Protokoll " + logName + " nicht schreibbar: " +
                     WriteFailureReason(run.ioSystemCode != 0 ? run.ioSystemCode : EIO);
  if (!logFolderGiven) text += "; --log-dir ORDNER schreibt die Protokolle in einen anderen Ordner";
  run.errorText = ErrorBoxText(text);
  return true;
}

// The panel of standard input's run without a folder for the run logs: its line on the run log
// says that none was written, instead of naming the device that took it.
void NoRunLogOfStandardInput(TFileRun& run, const std::string& logName) {
  const std::string written = "Ausgangsdaten wurden in die Datei " + logName + " geschrieben !";
  for (std::string& line : run.panel) {
    if (line == written) {
      line =
          "Kein Protokoll geschrieben (Problem von der Standardeingabe; mit --log-dir ORDNER "
          "steht es in ORDNER/stdin.out) !";
      return;
    }
  }
}

// Writes the report of `run` as FOLDER/NAME.html (NAME the file's name, "stdin" for "-").
// False, with the reason on standard error, when it cannot be written.
bool WriteReport(const std::string& folder, const std::string& logFolder, const std::string& file,
                 const TFileRun& run, std::filesystem::file_time_type started) {
  const std::string name =
      file == "-" ? std::string("stdin") : std::filesystem::path(file).filename().string();
  const std::string path = folder + "/" + name + ".html";
  TReportInput input;
  input.fileName = ValidUtf8(file);
  input.runOutcome = FloatOutcome(run);
  input.errorText = ValidUtf8(run.errorText);
  input.proof = ReportProofOf(run.record.decision, run.errorText.empty());
  input.exact = run.Exact();
  if (run.original) input.original = &*run.original;
  input.path = &run.record.path;
  // The run log's text, which the page shows, where RunArgument had it written.
  const std::string log = RunLogName(file, logFolder);
  if (!run.path.empty()) input.runLog = ValidUtf8(ReadRunLog(log, started));
  const std::string html = ReportHtml(input);
  errno = 0;
  std::FILE* out = std::fopen(path.c_str(), "wb");
  bool written = out != nullptr && std::fwrite(html.data(), 1, html.size(), out) == html.size();
  int failure = errno;
  if (out != nullptr && std::fclose(out) != 0) {
    if (written) failure = errno;
    written = false;
  }
  if (!written) {
    std::fprintf(stderr, "simplex-batch: %s: Bericht nicht geschrieben: %s\n", path.c_str(),
                 WriteFailureReason(failure != 0 ? failure : EIO).c_str());
  }
  return written;
}

// The name of the locale that setlocale(LC_NUMERIC, "") would choose: LC_ALL, else LC_NUMERIC,
// else LANG (the first one set and not empty).
const char* NumericLocaleName() {
  for (const char* variable : {"LC_ALL", "LC_NUMERIC", "LANG"}) {
    const char* value = std::getenv(variable);
    if (value != nullptr && value[0] != '\0') return value;
  }
  return "";
}

// The locale's decimal separator for the solution listing; the rest of the process keeps the
// C locale. The C locale, under any of its names (C, POSIX, C.UTF-8, ...), has the point, which
// is the separator already: loading it (the locale archive, the alias file) would cost a good
// share of a short run. Locales from LOCPATH are always loaded.
void TakeDecimalSeparatorFromLocale() {
  const std::string_view name = NumericLocaleName();
  if (std::getenv("LOCPATH") == nullptr &&
      (name.empty() || name == "C" || name == "POSIX" || name.substr(0, 2) == "C.")) {
    return;
  }
  if (std::setlocale(LC_NUMERIC, "") != nullptr) {
    SetDecimalSeparator(DecimalSeparatorFromCLocale());
    std::setlocale(LC_NUMERIC, "C");
  }
}

void PrintLine(std::string_view line) {
  std::fwrite(line.data(), 1, line.size(), stdout);
  std::fputc('\n', stdout);
}

// The lines, each with its line end, in one write to standard output.
void PrintLines(const std::vector<std::string>& lines) {
  std::size_t size = 0;
  for (const std::string& line : lines) size += line.size() + 1;
  std::string text;
  text.reserve(size);
  for (const std::string& line : lines) {
    text += line;
    text += '\n';
  }
  std::fwrite(text.data(), 1, text.size(), stdout);
}

// Reads --format, --convert or --map (with its value as the next argument or after "=") at
// argv[k]: the number of arguments it took, 0 when argv[k] is none of them, -1 after wrong usage
// (the message written).
int ParseGeneralOption(int argc, char* argv[], int k, TGeneralOptions& general) {
  const std::string_view arg = argv[k];
  for (const std::string_view name : {"--format", "--convert", "--map"}) {
    const bool separate = arg == name;
    if (!separate && arg.rfind(std::string(name) + "=", 0) != 0) continue;
    if (separate && k + 1 == argc) {
      std::fprintf(stderr, "simplex-batch: %s braucht einen Wert\n", argv[k]);
      std::fputs(Usage, stderr);
      return -1;
    }
    const std::string value(separate ? std::string_view(argv[k + 1]) : arg.substr(name.size() + 1));
    if (name == "--convert") {
      general.convert = value;
    } else if (name == "--map") {
      general.mapFile = value;
    } else if (value == "own" || value == "lp" || value == "mps") {
      general.format = value == "own"  ? TProblemFormat::Own
                       : value == "lp" ? TProblemFormat::Lp
                                       : TProblemFormat::Mps;
    } else {
      std::fprintf(stderr, "simplex-batch: unbekanntes Format %s (own, lp oder mps)\n",
                   value.c_str());
      std::fputs(Usage, stderr);
      return -1;
    }
    return separate ? 2 : 1;
  }
  return 0;
}

// simplex-batch --convert FILE [--map MAPFILE] [--format lp|mps]: the exit code.
int ConvertArgument(const TOptions& options) {
  const TGeneralOptions& general = options.general;
  if (general.convert.empty() || !options.files.empty()) {
    std::fputs(general.convert.empty()
                   ? "simplex-batch: --map nur zusammen mit --convert\n"
                   : "simplex-batch: --convert formt genau eine Datei um und löst keine\n",
               stderr);
    std::fputs(Usage, stderr);
    return 2;
  }
  const TProblemFormat format = FormatOfArgument(general.convert, general.format);
  if (format == TProblemFormat::Own) {
    std::fprintf(stderr,
                 "simplex-batch: %s: --convert formt nur LP- und MPS-Dateien um (Endung .lp "
                 "oder .mps, oder --format lp|mps)\n",
                 general.convert.c_str());
    return 2;
  }
  if (general.convert != "-") return ConvertCommand(general.convert, format, general.mapFile);
  const TStdinCopy copy;
  if (copy.Code() != 0) {
    std::fprintf(stderr, "simplex-batch: -: %s\n", EInOutError(copy.Code()).Message().c_str());
    return 1;
  }
  return ConvertCommand(copy.Path(), format, general.mapFile);
}

}  // namespace

int main(int argc, char* argv[]) {
  TOptions options;
  bool filesOnly = false;
  for (int k = 1; k < argc; ++k) {
    const std::string_view arg = argv[k];
    if (filesOnly || arg.empty() || arg[0] != '-' || arg == "-") {
      options.files.emplace_back(arg);
    } else if (arg == "--") {
      filesOnly = true;
    } else if (arg == "--json") {
      options.json = true;
    } else if (arg == "--exact") {
      options.exact = true;
    } else if (arg == "--ranging") {
      options.exact = true;
      options.ranging = true;
    } else if (arg == "--report" || arg.rfind("--report=", 0) == 0) {
      if (!TakeReportFolder(arg == "--report" ? (k + 1 < argc ? argv[++k] : nullptr) : argv[k] + 9,
                            options)) {
        std::fputs(Usage, stderr);
        return 2;
      }
    } else if (arg == "--log-dir" || arg.rfind("--log-dir=", 0) == 0) {
      if (arg == "--log-dir" && k + 1 == argc) {
        std::fputs("simplex-batch: --log-dir braucht einen Ordner\n", stderr);
        std::fputs(Usage, stderr);
        return 2;
      }
      options.logFolder = arg == "--log-dir" ? argv[++k] : arg.substr(10);
      if (options.logFolder.empty()) {
        std::fputs("simplex-batch: --log-dir braucht einen Ordner\n", stderr);
        std::fputs(Usage, stderr);
        return 2;
      }
    } else if (const int taken = ParseGeneralOption(argc, argv, k, options.general); taken != 0) {
      if (taken < 0) return 2;
      k += taken - 1;
    } else if (arg == "--help" || arg == "-h") {
      std::fputs(Help, stdout);
      return 0;
    } else if (arg == "--version" || arg == "-V") {
      std::fputs("simplex-batch " SIMPLEX_VERSION "\n", stdout);
      return 0;
    } else {
      std::fprintf(stderr, "simplex-batch: unbekannte Option %s\n", argv[k]);
      std::fputs(Usage, stderr);
      return 2;
    }
  }
  if (!options.general.convert.empty() || !options.general.mapFile.empty()) {
    return ConvertArgument(options);
  }
  if (options.files.empty()) {
    std::fputs(Usage, stderr);
    return 2;
  }
  // The folders are created where they do not exist yet.
  if ((!options.reportFolder.empty() && !PrepareFolder(options.reportFolder, "die Berichte")) ||
      (!options.logFolder.empty() && !PrepareFolder(options.logFolder, "die Protokolle"))) {
    std::fputs(Usage, stderr);
    return 2;
  }
  if (!options.logFolder.empty()) {
    std::error_code failed;
    const std::filesystem::path full = std::filesystem::absolute(options.logFolder, failed);
    if (!failed) options.logFolder = full.lexically_normal().string();
    if (options.logFolder.size() > 1 && options.logFolder.back() == '/') {
      options.logFolder.pop_back();
    }
  }
  TakeDecimalSeparatorFromLocale();

  const bool severalFiles = options.files.size() > 1;
  TInProcessExactSolver exactSolverInProcess;
  TRangingSolver rangingSolver(exactSolverInProcess);
  // The JSON report holds the sensitivity analysis of every optimum: with the exact answer
  // when that is asked for, else alone. The judge of a run in doubt asks as they do, so that its
  // answer serves them.
  IExactSolver& exactSolver = options.ranging || options.json
                                  ? static_cast<IExactSolver&>(rangingSolver)
                                  : exactSolverInProcess;
  IExactSolver* rangingAlone = options.json && !options.exact ? &rangingSolver : nullptr;
  int status = 0;
  for (const std::string& file : options.files) {
    // A run log older than this (a run that ended before writing one) is not this run's.
    const std::filesystem::file_time_type started = std::filesystem::file_time_type::clock::now();
    std::unique_ptr<TStdinCopy> stdinCopy;
    if (file == "-") stdinCopy = std::make_unique<TStdinCopy>();
    TFileRun run = RunArgument(file, options.logFolder, stdinCopy.get(),
                               options.exact ? &exactSolver : nullptr, &exactSolver, rangingAlone,
                               options.ranging || options.json, !options.reportFolder.empty(),
                               options.general.format);
    // The run log's name is formed only for a run that failed to write a file.
    const bool logNamed =
        !run.ioErrorPath.empty() &&
        NameTheRunLog(run, RunLogName(file, options.logFolder), !options.logFolder.empty());
    if (file == "-" && options.logFolder.empty()) NoRunLogOfStandardInput(run, NoRunLog);
    const TExactReply* exact = run.Exact();
    if (options.json) {
      // Every text in the report is valid UTF-8; should one slip through, it is replaced
      // rather than ending the whole call.
      PrintLine(
          JsonReport(run).dump(-1, ' ', false, nlohmann::ordered_json::error_handler_t::replace));
    } else {
      if (severalFiles) PrintLine("==> " + file + " <==");
      PrintLines(run.panel);
      if (exact) {
        for (const std::string& line : ExactSummary(*exact)) PrintLine(line);
      }
    }
    // Standard output first, so that what the run showed stands before its error.
    std::fflush(stdout);
    for (const std::string& warning : run.warnings) {
      std::fprintf(stderr, "simplex-batch: %s: Warnung: %s\n", file.c_str(), warning.c_str());
    }
    if (!options.reportFolder.empty() &&
        !WriteReport(options.reportFolder, options.logFolder, file, run, started)) {
      status = 1;
    }
    // A run log's failure names its cause itself.
    std::string errorText = logNamed ? run.errorText : ErrorDetail(run);
    if (errorText.empty() && exact != nullptr && !exact->errorText.empty()) {
      errorText = exact->errorText;
    }
    if (!errorText.empty()) {
      status = 1;
      std::fprintf(stderr, "simplex-batch: %s: %s\n", file.c_str(), errorText.c_str());
    }
  }
  if (std::fflush(stdout) != 0 || std::ferror(stdout) != 0) {
    // Lost output must not pass for a completed run.
    const int err = errno != 0 ? errno : EIO;
    TFileRun lost;
    lost.errorText = ErrorBoxText(EInOutError(err).Message());
    lost.ioErrorCode = err;
    std::fprintf(stderr, "simplex-batch: Standardausgabe: %s\n", ErrorDetail(lost).c_str());
    status = 1;
  }
  return status;
}
