#include "run/start_command.h"

#include <cmath>
#include <cstring>
#include <memory>
#include <string>
#include <string_view>

#include "io/problem_file.h"
#include "io/solution_listing.h"
#include "platform/errors.h"
#include "platform/fp_check.h"
#include "platform/locale_settings.h"
#include "platform/number_format.h"
#include "platform/text_file.h"
#include "platform/zeroed_storage.h"
#include "report/path_steps.h"
#include "run/exact_access.h"
#include "run/run_record.h"
#include "solver/acceptance.h"
#include "solver/simplex_solver.h"
#include "solver/workspace.h"

namespace {

// The output panel as the run sees it once the run log is open: every line added or clearing
// first hands the collected log lines to the system, so the panel never shows a line the log
// may still lose, and a failed write (a full disk) raises before the panel line that follows
// it. The solver's panel lines go through it as well.
class TLogFirstPanel final : public IOutputPanel {
 public:
  TLogFirstPanel(IOutputPanel& panel, TTextFileWriter& log) : panel_(panel), log_(log) {}
  void AddLine(std::string_view line) override {
    log_.Flush();
    panel_.AddLine(line);
  }
  void Clear() override {
    log_.Flush();
    panel_.Clear();
  }

 private:
  IOutputPanel& panel_;
  TTextFileWriter& log_;
};

// Copies `text` (without its terminating zero) to `out`; returns the end.
template <std::size_t Size>
char* Put(char* out, const char (&text)[Size]) {
  std::memcpy(out, text, Size - 1);
  return out + (Size - 1);
}

// The panel echo: counts, the matrix rows with their right-hand sides, the costs.
void EchoToPanel(const TWorkspace& ws, IOutputPanel& ausgabeMemo) {
  std::string line;
  ausgabeMemo.AddLine("Startdaten fuer das Simplex-Verfahren:");
  ausgabeMemo.AddLine("");
  line = "Zeilen:  ";
  AppendInt(line, ws.m);
  ausgabeMemo.AddLine(line);
  line = "Spalten: ";
  AppendInt(line, ws.n);
  ausgabeMemo.AddLine(line);
  ausgabeMemo.AddLine("");
  ausgabeMemo.AddLine("So sieht nun die Matrix aus:");
  // The numbers are written straight into the line, sized for the longest text first.
  const std::size_t rowRoom =
      static_cast<std::size_t>(ws.n) * (6 + FixedRoom(10, 2)) + 7 + FixedRoom(10, 4);
  for (int i = 1; i <= ws.m; ++i) {
    line.resize(rowRoom);
    char* p = line.data();
    for (int j = 1; j <= ws.n; ++j) {
      p = Put(p, "      ");
      p = WriteFixed(p, ws.A(i, j), 10, 2);
    }
    p = Put(p, "       ");
    p = WriteFixed(p, ws.b(i), 10, 4);
    ausgabeMemo.AddLine(std::string_view(line.data(), static_cast<std::size_t>(p - line.data())));
  }
  ausgabeMemo.AddLine("");
  ausgabeMemo.AddLine("Kostenvektor : ");
  line.resize(rowRoom);
  char* p = line.data();
  for (int j = 1; j <= ws.n; ++j) {
    p = Put(p, "      ");
    p = WriteFixed(p, ws.c(j), 10, 2);
  }
  ausgabeMemo.AddLine(std::string_view(line.data(), static_cast<std::size_t>(p - line.data())));
  ausgabeMemo.AddLine("");
}

// The log echo: unlike the panel, no empty line after the counts, no heading before the rows
// and one line per cost.
void EchoToLog(const TWorkspace& ws, TTextFileWriter& log) {
  std::string line;
  log.WriteLine("Startdaten fuer das Simplex-Verfahren:");
  line = "Zeilen:  ";
  AppendInt(line, ws.m, 4);
  log.WriteLine(line);
  line = "Spalten: ";
  AppendInt(line, ws.n, 4);
  log.WriteLine(line);
  const std::size_t rowRoom =
      static_cast<std::size_t>(ws.n) * (FixedRoom(6, 2) + 1) + 3 + FixedRoom(12, 3);
  for (int i = 1; i <= ws.m; ++i) {
    line.resize(rowRoom);
    char* p = line.data();
    for (int j = 1; j <= ws.n; ++j) {
      p = WriteFixed(p, ws.A(i, j), 6, 2);
      *p++ = ' ';
    }
    p = Put(p, " : ");
    p = WriteFixed(p, ws.b(i), 12, 3);
    log.WriteAsciiLine(std::string_view(line.data(), static_cast<std::size_t>(p - line.data())));
  }
  log.WriteLine("Kostenvektor : ");
  for (int j = 1; j <= ws.n; ++j) {
    line.clear();
    AppendInt(line, j, 2);
    line += ". ";
    AppendFixed(line, ws.c(j), 10, 3);
    log.WriteLine(line);
  }
  log.WriteLine();
}

// The objective in the fixed form of the result lines: the exact value's leading digits where
// the listing took the exact values and the objective lies beyond the 80-bit range.
void AppendObjective(std::string& line, const TWorkspace& ws, const TExactReply* listed) {
  if (listed != nullptr && listed->objective.decimal.digits != 0) {
    AppendFixed(line, listed->objective.decimal, 10);
  } else {
    AppendFixed(line, ws.z, 10, 3);
  }
}

// The result: each message goes to the log first, then to the panel; the solution vector
// goes to the panel only. `listed` is the exact answer whose values the workspace holds, when it
// holds them; its values beyond the 80-bit range are written from their leading digits.
void ReportResult(const TWorkspace& ws, TTextFileWriter& log, IOutputPanel& ausgabeMemo,
                  const char* preface, const TExactReply* listed) {
  log.WriteLine();
  if (preface != nullptr) {
    log.WriteLine(preface);
    ausgabeMemo.AddLine(preface);
  }
  if (ws.infeasible || ws.unbounded) {
    if (ws.infeasible) {
      log.WriteLine("Zulaessiger Bereich ist leer !");
      ausgabeMemo.AddLine("Zulaessiger Bereich ist leer !");
    }
    if (ws.unbounded) {
      log.WriteLine("Ziefunktion ist nach unten unbeschraenkt !");
      ausgabeMemo.AddLine("Ziefunktion ist nach unten unbeschraenkt !");
    }
    return;
  }
  std::string line = "Optimaler Zielfunktionswert : ";
  AppendObjective(line, ws, listed);
  log.WriteLine(line);
  log.WriteLine("Dieser wird erreicht bei: ....");
  ausgabeMemo.AddLine("");
  ausgabeMemo.AddLine("");
  line = "Der optimale Zielfunktionswert ist: ";
  AppendObjective(line, ws, listed);
  ausgabeMemo.AddLine(line);
  ausgabeMemo.AddLine("Dieser wird erreicht bei folgendem Lösungsvektor:");
  std::vector<std::string> texts;
  if (listed != nullptr) {
    for (const TExactValue& value : listed->x) {
      texts.push_back(value.decimal.digits != 0 ? FormatGeneral(value.decimal, DecimalSeparator())
                                                : std::string());
    }
  }
  ListSolution(ws.basisList, ws.nonbasisList, ws.xB, ws.n, texts, ausgabeMemo);
}

// The exact optimum in place of the float outcome: z, and the solution as basic values (the
// nonzero values in variable order) and nonbasic columns.
void TakeExactOptimum(const TExactReply& reply, TWorkspace& ws) {
  ws.z = reply.objective.value;
  ws.basisList = TIndexList();
  ws.nonbasisList = TIndexList();
  ws.xB = TRowVector();
  int basic = 0;
  int nonbasic = 0;
  for (int j = 1; j <= ws.n; ++j) {
    const TReal value = reply.x.at(static_cast<std::size_t>(j - 1)).value;
    if (value != 0 && basic < MaxRows) {
      ws.basisList(++basic) = static_cast<std::uint8_t>(j);
      ws.xB(basic) = value;
    } else {
      ws.nonbasisList(++nonbasic) = static_cast<std::uint8_t>(j);
    }
  }
}

// Whether the listing of a confirmed optimum is wrong (ListedAccuracy): a basic value or the
// objective whose exact value is not 0 further from it than that fraction of it, or an
// objective whose exact value is 0 further from 0 than that fraction of its terms. (A value
// whose exact value is 0 shows the rounding noise of the float run.)
bool ListingWrong(const TExactReply& reply, const TWorkspace& ws) {
  TReal terms = 0;
  for (int k = 1; k <= ws.m; ++k) {
    if (ws.basisList(k) < 1 || ws.basisList(k) > ws.n) return true;
    const TReal exact = reply.x.at(static_cast<std::size_t>(ws.basisList(k) - 1)).value;
    if (exact != 0 && !(std::fabs(ws.xB(k) - exact) <= ListedAccuracy * std::fabs(exact))) {
      return true;
    }
    terms += std::fabs(ws.c(ws.basisList(k)) * exact);
  }
  const TReal exactZ = reply.objective.value;
  return !(std::fabs(ws.z - exactZ) <= ListedAccuracy * (exactZ != 0 ? std::fabs(exactZ) : terms));
}

// The exact solver's decision on a run in doubt or at the cap (see RunStartCommand), recorded
// in `record` with the exact answer: the line to write before the result, nullptr when the
// float outcome stands.
const char* Arbitrate(IExactSolver* exact, const std::string& fileName, TWorkspace& ws, bool capped,
                      TRunRecord& record) {
  if (exact == nullptr) {
    if (capped) throw EIterationLimit();
    record.decision.reason = TDecisionReason::InDoubt;
    return nullptr;
  }
  TExactRequest request = ExactRequestAfterRun(fileName, &ws);
  request.ranging = record.exactRanged;
  if (record.keepPath) request.iterations = ExactPathSteps(record.path);
  TExactReply reply = exact->Solve(request);
  if (!reply.readable || !reply.errorText.empty()) {
    if (capped) throw EIterationLimit();
    throw ENumericallyUnstable();
  }
  record.decision.reason = capped ? TDecisionReason::IterationCap : TDecisionReason::InDoubt;
  const TExactReply& kept = record.exact.emplace(std::move(reply));
  if (kept.proven && !capped) {
    record.decision.by = TDecidedBy::ExactConfirmed;
    if (!ws.infeasible && !ws.unbounded && (!ws.trace.valuesHold || ListingWrong(kept, ws))) {
      record.decision.exactValuesListed = true;
      bool problemColumns = true;
      for (int k = 1; k <= ws.m; ++k) {
        problemColumns = problemColumns && ws.basisList(k) >= 1 && ws.basisList(k) <= ws.n;
      }
      if (!problemColumns) {
        TakeExactOptimum(kept, ws);
        return nullptr;
      }
      for (int k = 1; k <= ws.m; ++k) {
        ws.xB(k) = kept.x.at(static_cast<std::size_t>(ws.basisList(k) - 1)).value;
      }
      ws.z = kept.objective.value;
    }
    return nullptr;
  }
  record.decision.by = TDecidedBy::ExactCorrected;
  ws.infeasible = kept.outcome == TRunOutcome::Infeasible;
  ws.unbounded = kept.outcome == TRunOutcome::Unbounded;
  if (kept.outcome == TRunOutcome::Optimal) {
    TakeExactOptimum(kept, ws);
    record.decision.exactValuesListed = true;
  }
  return capped ? ExactAfterCapLine : ExactCorrectionLine;
}

}  // namespace

void RunStartCommand(IFileChooser& dlg_DateiOeffnen, IOutputPanel& ausgabeMemo,
                     IStartButtonFocus& focus, TWorkspace* finalState, IExactSolver* exact,
                     IPressConversion* conversion, TProblemFileReport* readReport,
                     const std::string& logName, TRunRecord* record) {
  if (!dlg_DateiOeffnen.Execute()) {
    ausgabeMemo.AddLine("File existiert nicht !");
    ausgabeMemo.AddLine("");
    focus.FocusStartButton();
    return;
  }
  // The run starts here: from now on the status flags speak of its own arithmetic only, not
  // of whatever the dialog computed.
  ClearFpFlags();
  const std::string fileName = dlg_DateiOeffnen.FileName();
  TRunRecord ownRecord;
  TRunRecord& kept = record != nullptr ? *record : ownRecord;
  kept.decision = TRunDecision();
  kept.exact.reset();
  kept.path = TRunPath();

  // A fresh, all-zero workspace per press, off the stack: it holds some 85 KB of arrays, most of
  // which a small problem never touches, and the solver's own working arrays come on top of the
  // stack.
  TZeroedPtr<TWorkspace> ownWorkspace;
  TWorkspace* ws = finalState;
  if (ws == nullptr) {
    ownWorkspace = MakeZeroed<TWorkspace>();
    ws = ownWorkspace.get();
  }
  const std::string problemFile =
      conversion != nullptr ? conversion->ProblemFile(fileName) : fileName;
  ReadProblemFile(problemFile, ws->m, ws->n, ws->A, ws->b, ws->c, readReport);

  // From here on the run log is open; on an error it is closed as the error leaves, keeping
  // what was written.
  const std::string logPath = logName.empty() ? fileName + ".out" : logName;
  TTextFileWriter log(logPath);
  TLogFirstPanel panel(ausgabeMemo, log);
  panel.Clear();
  if (conversion != nullptr) {
    for (const std::string& line : conversion->LogPrologue()) log.WriteLine(line);
  }
  EchoToPanel(*ws, panel);
  EchoToLog(*ws, log);
  panel.AddLine("Ausgangsdaten wurden in die Datei " + logPath + " geschrieben !");
  panel.AddLine("");

  bool capped = false;
  try {
    SolveTwoPhase(*ws, log, panel, kept.keepPath ? &kept.path : nullptr);
  } catch (const EIterationLimit&) {
    if (exact == nullptr) throw;
    capped = true;
  }
  const char* preface = nullptr;
  if (capped || !ws->trace.accepted) preface = Arbitrate(exact, problemFile, *ws, capped, kept);
  ReportResult(*ws, log, panel, preface, kept.decision.exactValuesListed ? &*kept.exact : nullptr);
  if (conversion != nullptr) {
    const std::vector<std::string> lines = conversion->ResultEpilogue(*ws);
    if (!lines.empty()) {
      log.WriteLine();
      panel.AddLine("");
    }
    for (const std::string& line : lines) {
      log.WriteLine(line);
      panel.AddLine(line);
    }
  }
  log.Close();
  focus.FocusStartButton();
}
