#include "batch/file_run.h"

#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstddef>
#include <cstdlib>
#include <exception>
#include <memory>
#include <new>
#include <utility>

#include "batch/exact_text.h"
#include "io/problem_file.h"
#include "platform/errors.h"
#include "platform/number_format.h"
#include "report/path_steps.h"
#include "run/headless_window.h"
#include "run/start_command.h"

namespace {

// The warning on an outcome that neither the acceptance test's enclosure nor the exact solver
// proved (a run without an exact solver to decide a doubt).
constexpr const char* Unproven =
    "Ergebnis nicht bewiesen: der Annahmetest hat es nicht bestätigt, und kein exakter Löser hat "
    "entschieden";

// FILE as a full path, as the window's dialog gives it: what std::filesystem::absolute gives
// (a full path as it stands, else the working folder, a separator unless the folder ends in
// one, and the path), without its parse of both into components. The path as given where
// there is none (an empty path, no working folder).
std::string FullPath(const std::string& path) {
  if (path.empty() || path.front() == '/') return path;
  std::unique_ptr<char, decltype(&std::free)> folder(::getcwd(nullptr, 0), &std::free);
  if (folder == nullptr) return path;
  std::string full = folder.get();
  if (full.empty() || full.back() != '/') full += '/';
  return full + path;
}

// The warnings for a file that was read: numbers it announces but does not hold read as 0.
std::vector<std::string> ReadWarnings(const TProblemFileReport& report) {
  std::vector<std::string> warnings;
  if (report.endLine == 0) return warnings;  // not read
  if (report.countsRead < 2) {
    warnings.push_back("Datei endet in der Kopfzeile nach " + std::to_string(report.countsRead) +
                       " von 2 Anzahlen; fehlende Werte als 0 gelesen");
  } else if (report.numbersRead < report.numbersAnnounced) {
    warnings.push_back("Datei endet nach " + std::to_string(report.numbersRead) + " von " +
                       std::to_string(report.numbersAnnounced) +
                       " Zahlen; fehlende Werte als 0 gelesen");
  }
  return warnings;
}

}  // namespace

std::string EscapedBytes(std::string_view bytes) {
  static constexpr char Hex[] = "0123456789abcdef";
  std::string escaped;
  for (const char ch : bytes) {
    const auto byte = static_cast<unsigned char>(ch);
    if (ch == '\\') {
      escaped += "\\\\";
    } else if (byte >= 0x20 && byte <= 0x7E) {
      escaped += ch;
    } else {
      escaped += "\\x";
      escaped += Hex[byte >> 4];
      escaped += Hex[byte & 0xF];
    }
  }
  return escaped;
}

TFileRun RunFile(const std::string& file, IExactSolver* exact, IExactSolver* arbiter,
                 const std::string& path, const std::string& logName, IPressConversion* conversion,
                 IExactSolver* ranging, bool ranged, bool keepPath) {
  TFileRun run;
  run.file = file;
  run.path = FullPath(path.empty() ? file : path);
  TFixedChooser chooser(run.path);
  TLinePanel panel;
  TFocusCounter focus;
  TZeroedPtr<TWorkspace> state = MakeZeroed<TWorkspace>();
  TProblemFileReport report;
  struct stat status {};
  if (::stat(run.path.c_str(), &status) == 0 && S_ISDIR(status.st_mode)) {
    // The window's dialog never chooses a folder; here it is a slip of the shell.
    run.errorText = "Ist ein Ordner, keine Problemdatei.";
    run.errorKind = "io";
    return run;
  }
  run.record.exactRanged = ranged;
  run.record.keepPath = keepPath;
  try {
    RunStartCommand(chooser, panel, focus, state.get(), arbiter, conversion, &report, logName,
                    &run.record);
    run.state = std::move(state);
  } catch (const EMalformedNumber& malformed) {
    run.errorText = ErrorBoxText(malformed.what());
    run.errorKind = ErrorKind(malformed);
    run.errorLine = malformed.Line();
    run.errorColumn = malformed.Column();
    run.errorToken = malformed.Token();
  } catch (const EInOutError& failure) {
    run.errorText = ErrorBoxText(failure.what());
    run.errorKind = ErrorKind(failure);
    run.ioErrorCode = failure.Code();
    run.ioErrorPath = failure.Path();
    run.ioSystemCode = failure.SystemCode();
  } catch (const std::exception& error) {
    // The tool's own errors carry their German message as what().
    run.errorText = ErrorBoxText(error.what());
    run.errorKind = ErrorKind(error);
  }
  run.panel = std::move(panel.lines);
  run.warnings = ReadWarnings(report);
  if (run.errorText.empty() && !run.record.decision.Proven()) run.warnings.push_back(Unproven);
  if (conversion == nullptr) AskExact(run, run.path, exact, ranging);
  return run;
}

void AskExact(TFileRun& run, const std::string& problemFile, IExactSolver* exact,
              IExactSolver* ranging) {
  // The answer that decided the run serves every writer.
  const std::optional<TExactReply>& judged = run.record.exact;
  if (judged && run.errorText.empty()) {
    if (exact != nullptr) {
      run.exactAsked = true;
    } else if (ranging != nullptr && FloatOutcome(run) == TRunOutcome::Optimal) {
      run.ranging = judged->ranging;
    }
    return;
  }
  TExactRequest request = ExactRequestAfterRun(problemFile, run.state.get());
  if (run.record.keepPath) request.iterations = ExactPathSteps(run.record.path);
  if (exact != nullptr) {
    // Asked once, and kept in the record for every writer.
    run.exactAsked = true;
    run.record.exact.reset();
    TExactReply reply = exact->Solve(request);
    if (reply.readable) run.record.exact = std::move(reply);
    return;
  }
  if (ranging == nullptr || FloatOutcome(run) != TRunOutcome::Optimal) return;
  std::string failure;
  try {
    TExactReply reply = ranging->Solve(request);
    if (reply.readable && reply.errorText.empty()) {
      run.ranging = std::move(reply.ranging);
      return;
    }
    failure = reply.errorText;
  } catch (const std::bad_alloc&) {
    throw;
  } catch (const std::exception& error) {
    failure = error.what();
  }
  run.warnings.push_back("keine Sensitivitätsanalyse" +
                         (failure.empty() ? std::string() : ": " + failure));
}

std::string ErrorDetail(const TFileRun& run) {
  std::string detail = run.errorText;
  if (run.errorLine > 0) {
    detail += " (Zeile " + std::to_string(run.errorLine) + ", Spalte " +
              std::to_string(run.errorColumn) + ": " + run.errorToken + ")";
  } else if (run.ioErrorCode == ENOSPC) {
    detail += " (Datenträger voll)";
  } else if (run.ioErrorCode == EDQUOT) {
    detail += " (Speicherkontingent erschöpft)";
  }
  return detail;
}

TRunOutcome FloatOutcome(const TFileRun& run) {
  if (!run.errorText.empty()) return TRunOutcome::Error;
  return RunOutcomeOf(*run.state);
}

void AddRanging(nlohmann::ordered_json& report, const TFileRun& run) {
  if (FloatOutcome(run) != TRunOutcome::Optimal) return;
  const TExactRanging* ranging = run.Exact() != nullptr ? &run.Exact()->ranging : nullptr;
  if (ranging == nullptr && run.ranging) ranging = &*run.ranging;
  if (ranging != nullptr && ranging->present) report["ranging"] = RangingJson(*ranging);
}

nlohmann::ordered_json JsonReport(const TFileRun& run) {
  nlohmann::ordered_json report;
  report["file"] = ValidUtf8(run.file);
  if (report["file"] != run.file) report["file_bytes"] = EscapedBytes(run.file);
  const TRunOutcome outcome = FloatOutcome(run);
  report["status"] = RunOutcomeName(outcome);
  // An error is no answer, so nothing is proven.
  report["proven"] = outcome != TRunOutcome::Error && run.record.decision.Proven();
  if (outcome == TRunOutcome::Error) {
    report["message"] = ValidUtf8(run.errorText);
    report["kind"] = run.errorKind;
    if (run.errorLine > 0) {
      report["line"] = run.errorLine;
      report["column"] = run.errorColumn;
      report["token"] = ValidUtf8(run.errorToken);
    }
  } else {
    const TWorkspace& ws = *run.state;
    report["m"] = ws.m + ws.trace.droppedCount;
    report["n"] = ws.n;
    if (outcome == TRunOutcome::Optimal) {
      // JSON numbers are doubles: the 80-bit values are rounded to the nearest one here.
      report["objective"] = static_cast<double>(ws.z);
      // The value in full as the listing writes it, also beyond the range of a double (where
      // "objective" is null) and of the 80-bit reals (from the exact answer's leading digits).
      const TExactValue* exactObjective =
          run.record.decision.exactValuesListed ? &run.record.exact->objective : nullptr;
      report["objective_text"] = exactObjective != nullptr && exactObjective->decimal.digits != 0
                                     ? FormatGeneral(exactObjective->decimal, ".")
                                     : FormatGeneral(ws.z, ".");
      std::vector<double> x(ws.n, 0.0);
      for (int k = 1; k <= ws.m; ++k) {
        const int column = ws.basisList(k);
        if (column >= 1 && column <= ws.n) {
          x[static_cast<std::size_t>(column - 1)] = static_cast<double>(ws.xB(k));
        }
      }
      report["x"] = x;
    }
    report["basis"] = FinalBasisColumns(ws);
    report["iterations"] = {ws.trace.phase1Exchanges, ws.trace.phase2Exchanges};
    report["dropped_equations"] = DroppedEquations(ws);
    report["cycling"] = ws.trace.cycling;
    switch (run.record.decision.by) {
      case TDecidedBy::Float:
        report["decided_by"] = "float_proven";
        break;
      case TDecidedBy::ExactConfirmed:
        report["decided_by"] = "exact_confirmed";
        break;
      case TDecidedBy::ExactCorrected:
        report["decided_by"] = "exact_corrected";
        break;
    }
  }
  if (!run.warnings.empty()) report["warnings"] = run.warnings;
  if (run.Exact() != nullptr) report["exact"] = ExactJson(*run.Exact());
  if (run.general) {
    for (const auto& [key, value] : run.general->items()) report[key] = value;
  }
  AddRanging(report, run);
  return report;
}
