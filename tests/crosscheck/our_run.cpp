/*
 * Runs the Start command in process on one problem file and turns what it leaves behind, the panel
 * lines and the run log, into a TOurRun. RunOurs maps a thrown error to its kind; for a completed
 * run it calls CheckPanel and, if no fault has been found by then, CheckLog. That order matters,
 * because CheckPanel sets `outcome` and `exactPreface`, and CheckLog chooses the lines and counts
 * it expects by them. Deviations in the text are collected in `faults` and not thrown, so one run
 * can report several.
 */
#include "tests/crosscheck/our_run.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <fstream>
#include <set>
#include <sstream>

#include "platform/errors.h"
#include "platform/output_panel.h"
#include "platform/zeroed_storage.h"
#include "run/exact_in_process.h"
#include "run/headless_window.h"
#include "run/run_record.h"
#include "run/start_command.h"

namespace {

// These four texts are matched byte for byte against the panel and the log, so a change of the
// command's wording must be repeated here. The number starts right after the blank that ends
// PanelZ and LogZ.
const std::string PanelZ = "Der optimale Zielfunktionswert ist: ";
const std::string LogZ = "Optimaler Zielfunktionswert : ";
const std::string Infeasible = "Zulaessiger Bereich ist leer !";
const std::string Unbounded = "Ziefunktion ist nach unten unbeschraenkt !";

// A text shorter than the prefix compares unequal, so no length check is needed first.
bool StartsWith(const std::string& text, const std::string& prefix) {
  return text.compare(0, prefix.size(), prefix) == 0;
}

// Half a unit in the last digit of a number as the panel writes it: 3 decimals, or one digit, a
// point, further digits and an exponent ("-8.7E+0041").
long double ShownResolution(const std::string& text) {
  const std::size_t e = text.find('E');
  const std::size_t point = text.find('.');
  if (e == std::string::npos || point == std::string::npos || point > e) return 0.0005L;
  // For "-8.7E+0041" there is one digit between point and E and the exponent is 41, which gives
  // 0.5 * 10^(41 - 1).
  const int digits = static_cast<int>(e - point - 1);
  const int exponent = std::atoi(text.c_str() + e + 1);
  return 0.5L * std::pow(10.0L, static_cast<long double>(exponent - digits));
}

// Accepts a number only if it fills the text up to its end; leading blanks are allowed, trailing
// ones are not. `value` may be overwritten even when the result is false: "1.5x" leaves 1.5 in it.
// strtold also reads "inf" and "nan", so callers that need a finite number must test for that.
bool ParseReal(const std::string& text, long double& value) {
  const auto first = text.find_first_not_of(' ');
  if (first == std::string::npos) return false;
  char* end = nullptr;
  value = std::strtold(text.c_str() + first, &end);
  return end != text.c_str() + first && *end == '\0';
}

// A file that cannot be opened yields an empty string, which CheckLog then reports as a log
// without its final CR LF.
std::string ReadWhole(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::ostringstream content;
  content << in.rdbuf();
  return content.str();
}

// The solution lines "  x[i] =  value": every variable 1..n exactly once.
void ParseListing(const std::vector<std::string>& lines, std::size_t from, int n, TOurRun& run) {
  // Needs from <= lines.size(), or the unsigned difference wraps; CheckPanel calls this only with
  // at least four lines left. A wrong count does not stop the parse, so faulty single lines are
  // reported as well.
  if (lines.size() - from != static_cast<std::size_t>(n)) {
    run.faults.push_back("the panel lists " + std::to_string(lines.size() - from) +
                         " solution lines for " + std::to_string(n) + " variables");
  }
  run.x.assign(static_cast<std::size_t>(n), 0);
  std::vector<int> seen(static_cast<std::size_t>(n) + 1, 0);
  for (std::size_t k = from; k < lines.size(); ++k) {
    const std::string& line = lines[k];
    // In "  x[12] =  3.5" the index starts at position 4, the bracket closes at 6 and the value
    // starts at 6 + 5 = 11. A bracket at 4 would mean an empty index, and index[0] below relies on
    // that being refused.
    const auto close = line.find("] =  ");
    long double value = 0;
    if (!StartsWith(line, "  x[") || close == std::string::npos || close <= 4 ||
        !ParseReal(line.substr(close + 5), value) || !std::isfinite(value)) {
      run.faults.push_back("malformed solution line \"" + line + "\"");
      continue;
    }
    const std::string index = line.substr(4, close - 4);
    // The digit test keeps out signs and blanks, and the limit of three digits keeps atoi within
    // the range of int. A leading zero is refused below, so "01" does not pass as variable 1.
    const int j = std::all_of(index.begin(), index.end(), ::isdigit) && index.size() <= 3
                      ? std::atoi(index.c_str())
                      : -1;
    if (j < 1 || j > n || index[0] == '0') {
      run.faults.push_back("solution line names no variable: \"" + line + "\"");
      continue;
    }
    // No separate search for missing variables is needed: n well-formed lines with valid indices
    // and no repeat must name each of 1..n once. After a repeat the later value stays in x.
    if (++seen[static_cast<std::size_t>(j)] > 1) {
      run.faults.push_back("variable " + index + " listed twice");
    }
    run.x[static_cast<std::size_t>(j - 1)] = value;
  }
}

void CheckPanel(const std::vector<std::string>& lines, const std::string& logName, int n,
                TOurRun& run) {
  // Everything else is located relative to this line, so whatever precedes the log name on the
  // panel is not examined here.
  const auto start = std::find(lines.begin(), lines.end(), "Phase 1 wird gestartet !");
  if (start == lines.end()) {
    run.faults.push_back("the panel has no \"Phase 1 wird gestartet !\"");
    return;
  }
  auto k = static_cast<std::size_t>(start - lines.begin());
  const std::string written = "Ausgangsdaten wurden in die Datei " + logName + " geschrieben !";
  // The log name stands two lines above the phase 1 line with an empty line between them; k < 2
  // guards both reads backwards.
  if (k < 2 || lines[k - 2] != written || !lines[k - 1].empty()) {
    run.faults.push_back("the panel does not name the run log before phase 1");
  }
  ++k;
  const bool phase2 = k < lines.size() && lines[k] == "Phase 2 wird gestartet !";
  if (phase2) ++k;
  // A run that reached its end says "Simplex beendet !"; the exact solver's correction follows
  // it, and its answer after the iteration cap stands in its place.
  const bool finished = k < lines.size() && lines[k] == "Simplex beendet !";
  if (finished) ++k;
  // Which of the two exact lines may follow depends on whether the simplex finished. An unfinished
  // run without the after-cap line has no answer to read.
  const std::string preface = finished ? ExactCorrectionLine : ExactAfterCapLine;
  if (k < lines.size() && lines[k] == preface) {
    run.exactPreface = preface;
    ++k;
  } else if (!finished) {
    run.faults.push_back("the panel has no \"Simplex beendet !\" after the phases");
    return;
  }
  const bool exact = !run.exactPreface.empty();
  const std::size_t rest = lines.size() - k;
  // Without the exact solver, an empty feasible region is reported straight after phase 1, and the
  // other two outcomes need phase 2. The exact solver may overturn the float verdict, so after its
  // line each outcome is accepted with or without phase 2. A rest of 1 makes the verdict the last
  // line of the panel.
  if ((!phase2 || exact) && rest == 1 && lines[k] == Infeasible) {
    run.outcome = TOutcome::Infeasible;
  } else if ((phase2 || exact) && rest == 1 && lines[k] == Unbounded) {
    run.outcome = TOutcome::Unbounded;
  } else if ((phase2 || exact) && rest >= 4 && lines[k].empty() && lines[k + 1].empty() &&
             StartsWith(lines[k + 2], PanelZ) &&
             ParseReal(lines[k + 2].substr(PanelZ.size()), run.zShown) &&
             lines[k + 3] == "Dieser wird erreicht bei folgendem Lösungsvektor:") {
    run.outcome = TOutcome::Optimum;
    run.zShownResolution = ShownResolution(lines[k + 2].substr(PanelZ.size()));
    ParseListing(lines, k + 4, n, run);
  } else {
    run.faults.push_back("the panel does not end with the result of one outcome");
    return;
  }
  // Also reached when ParseListing has recorded faults: the outcome was shown even if its listing
  // is malformed.
  run.outcomeShown = true;
}

void CheckLog(const std::string& bytes, const std::string& panelZLine, TOurRun& run) {
  // This check also keeps the splitting loop below sound: with CR LF at the very end, each find
  // succeeds and `end` cannot be npos.
  if (bytes.size() < 2 || bytes.compare(bytes.size() - 2, 2, "\r\n") != 0) {
    run.faults.push_back("the run log does not end with CR LF");
    return;
  }
  std::vector<std::string> lines;
  for (std::size_t from = 0; from < bytes.size();) {
    const auto end = bytes.find("\r\n", from);
    lines.push_back(bytes.substr(from, end - from));
    from = end + 2;
  }
  int reports = 0;
  int exchanges = 0;
  int phase1Calls = 0;  // reports less exchanges up to "Phase 1 beendet"
  int phase1Begun = 0;
  int phase1Ended = 0;
  int phase2 = 0;
  long double lastZ = 0;
  for (const auto& line : lines) {
    if (line.find_first_of("\r\n") != std::string::npos) {
      run.faults.push_back("the run log has a line end other than CR LF");
      return;
    }
    reports += line == "Basis/Werte :";
    exchanges += StartsWith(line, "Tausche ");
    phase1Begun += line == "Phase 1 laeuft ...";
    if (line == "Phase 1 beendet") {
      ++phase1Ended;
      // With 3 reports and 2 exchanges so far, phase 1 counts as 1 call. If the whole log then has
      // 8 reports and 6 exchanges, phase 2 is left with 8 - 6 - 1 = 1.
      phase1Calls = reports - exchanges;
      run.phase1Z = lastZ;
    }
    phase2 += line == "Phase 2 wird gestartet !";
    if (StartsWith(line, "Zielfunktionswert : ")) ParseReal(line.substr(20), lastZ);
  }
  if (lines.empty() || lines.front() != "Startdaten fuer das Simplex-Verfahren:") {
    run.faults.push_back("the run log does not begin with the echo of the problem");
  }
  const bool exact = !run.exactPreface.empty();
  const bool capped = run.exactPreface == ExactAfterCapLine;
  const bool feasible = run.outcome != TOutcome::Infeasible;
  // A run capped in phase 1 has no "Phase 1 beendet", hence the expected 0. Without the exact
  // solver, phase 2 must appear exactly when the region is not empty.
  if (phase1Begun != 1 || phase1Ended != (capped && phase2 == 0 ? 0 : 1) ||
      (exact ? phase2 > 1 : phase2 != (feasible ? 1 : 0))) {
    run.faults.push_back("the run log does not hold each phase line once");
  }
  // Each phase calls the iteration loop once, which writes one report more than it makes
  // exchanges (a call stopped by the iteration cap as many).
  const int phase2Calls = reports - exchanges - phase1Calls;
  // The capped call contributes 0 instead of 1. Stopped in phase 1 the sum is 0, stopped in phase
  // 2 it is 1 + 0, so a sum above 1 is a fault.
  if (capped ? phase1Calls + phase2Calls > 1
             : (phase1Calls != 1 || phase2Calls != (phase2 == 0 ? 0 : 1))) {
    run.faults.push_back("the run log has " + std::to_string(reports) + " reports for " +
                         std::to_string(exchanges) + " exchanges");
  }
  // The exact solver's line before the result lines, in place of the empty line.
  if (exact) {
    // The run log's Windows-1252 form of the panel's line (its only letter beyond ASCII is ä).
    std::string logPreface = run.exactPreface;
    for (std::size_t at = logPreface.find("\xC3\xA4"); at != std::string::npos;
         at = logPreface.find("\xC3\xA4")) {
      logPreface.replace(at, 2, "\xE4");
    }
    const auto at = std::find(lines.begin(), lines.end(), logPreface);
    if (at == lines.end() || at == lines.begin() || !(at - 1)->empty()) {
      run.faults.push_back("the run log has no exact solver's line after an empty line");
      return;
    }
    // With this line gone, the empty line before it stands directly before the result lines, and
    // the checks below serve runs with and without the exact solver.
    lines.erase(at);
  }
  const std::size_t count = lines.size();
  bool endsWell = false;
  if (run.outcome == TOutcome::Optimum) {
    // Panel and log must show the same digits, since the texts are compared and not the values.
    // The substr needs a panelZLine that starts with PanelZ, which a faultless CheckPanel with
    // this outcome guarantees.
    endsWell = count >= 3 && lines[count - 3].empty() &&
               lines[count - 2] == LogZ + panelZLine.substr(PanelZ.size()) &&
               lines[count - 1] == "Dieser wird erreicht bei: ....";
    // The last report need not show the result's objective value: when the acceptance test
    // lists refined values, or the exact solver its values, the result is theirs. That the
    // panel's value is c.x of the listed solution is checked with the outcome.
  } else {
    endsWell = count >= 2 && lines[count - 2].empty() &&
               lines[count - 1] == (run.outcome == TOutcome::Infeasible ? Infeasible : Unbounded);
  }
  if (!endsWell) run.faults.push_back("the run log does not end with the result lines");
}

// What the run log of a run ended by the iteration cap shows of its last phase.
void ExplainCap(const std::string& bytes, TOurRun& run) {
  // Phase 1 is assumed until its end line appears; that line resets the counters, so they describe
  // only the phase in which the run stopped.
  run.capPhase = 1;
  std::set<std::vector<int>> bases;
  std::istringstream lines(bytes);
  bool inBasis = false;  // between "Basis/Werte :" and the nonbasis, whose "Nr. :" lines wrap
  std::vector<int> basis;
  for (std::string line; std::getline(lines, line);) {
    if (!line.empty() && line.back() == '\r') line.pop_back();
    if (line == "Phase 1 beendet") {
      run.capPhase = 2;
      run.capReports = 0;
      run.capBasisRepeats = false;
      bases.clear();
    } else if (line == "Basis/Werte :") {
      ++run.capReports;
      inBasis = true;
      basis.clear();
    } else if (inBasis && StartsWith(line, "Nr. :")) {
      std::istringstream numbers(line.substr(5));
      for (int column = 0; numbers >> column;) basis.push_back(column);
    } else if (inBasis && StartsWith(line, "Nichtbasis")) {
      inBasis = false;
      // Sorting makes the comparison independent of row order: columns 3 1 and 1 3 are the same
      // basis. One that comes back within a phase is the sign of cycling.
      std::sort(basis.begin(), basis.end());
      if (!bases.insert(basis).second) run.capBasisRepeats = true;
    }
  }
}

}  // namespace

TOurRun RunOurs(const std::string& problemPath, int n) {
  TOurRun run;
  TFixedChooser chooser(problemPath);
  TLinePanel panel;
  TFocusCounter focus;
  const TZeroedPtr<TWorkspace> state = MakeZeroed<TWorkspace>();
  TRunRecord record;
  try {
    TInProcessExactSolver exact;
    RunStartCommand(chooser, panel, focus, state.get(), &exact, nullptr, nullptr, {}, &record);
  } catch (const EError& e) {
    run.error = e.Message();
    if (const auto* io = dynamic_cast<const EInOutError*>(&e)) {
      run.errorKind = TErrorKind::InOut;
      run.ioCode = io->Code();
    } else if (dynamic_cast<const ECapacityError*>(&e) != nullptr) {
      run.errorKind = TErrorKind::Capacity;
    } else if (dynamic_cast<const EMathError*>(&e) != nullptr) {
      run.errorKind = TErrorKind::Math;
    } else if (dynamic_cast<const EIterationLimit*>(&e) != nullptr) {
      run.errorKind = TErrorKind::IterationLimit;
      ExplainCap(ReadWhole(problemPath + ".out"), run);
    } else if (dynamic_cast<const ERangeError*>(&e) != nullptr) {
      run.errorKind = TErrorKind::Range;
    } else if (dynamic_cast<const ENumericallyUnstable*>(&e) != nullptr) {
      run.errorKind = TErrorKind::Unstable;
    } else {
      // Rethrows the original exception with its own type, so a tool error without a kind here is
      // not mistaken for a known one.
      throw;
    }
    // After an error the panel and log are not checked for form, since they may stop anywhere;
    // only the skipped focus step is tested.
    if (focus.calls != 0) run.faults.push_back("the focus step ran after an error");
    return run;
  }
  run.completed = true;
  run.decidedExactly = record.decision.by != TDecidedBy::Float;
  run.correctedExactly = record.decision.by == TDecidedBy::ExactCorrected;
  // The count is taken from the panel's echo; without such a line n becomes 0, and CheckPanel then
  // faults any listed variable.
  if (n < 0) {
    const auto columns = std::find_if(panel.lines.begin(), panel.lines.end(),
                                      [](const auto& l) { return StartsWith(l, "Spalten: "); });
    n = columns == panel.lines.end() ? 0 : std::atoi(columns->c_str() + 9);
  }
  if (focus.calls != 1) run.faults.push_back("the focus was not given back once");
  const std::string logName = problemPath + ".out";
  CheckPanel(panel.lines, logName, n, run);
  // CheckLog relies on the outcome and the objective line found by CheckPanel, so it must not run
  // after a fault.
  if (!run.faults.empty()) return run;
  std::string panelZLine;
  for (const auto& line : panel.lines) {
    if (StartsWith(line, PanelZ)) panelZLine = line;
  }
  CheckLog(ReadWhole(logName), panelZLine, run);
  return run;
}
