#include "batch/file_run.h"

#include <exception>
#include <filesystem>
#include <system_error>
#include <utility>

#include "exact/certificate_check.h"
#include "exact/exact_problem.h"
#include "platform/errors.h"
#include "ui/headless_window.h"
#include "ui/start_command.h"

namespace {

// FILE as a full path, as the window's dialog gives it.
std::string FullPath(const std::string& path) {
  std::error_code failed;
  const std::filesystem::path full = std::filesystem::absolute(path, failed);
  return failed ? path : full.string();
}

enum class TOutcome { Optimal, Infeasible, Unbounded, Error };

TOutcome FloatOutcome(const TFileRun& run) {
  if (!run.errorText.empty()) return TOutcome::Error;
  if (run.state->infeasible) return TOutcome::Infeasible;
  if (run.state->unbounded) return TOutcome::Unbounded;
  return TOutcome::Optimal;
}

TOutcome ExactOutcome(TExactStatus status) {
  switch (status) {
    case TExactStatus::Optimal:
      return TOutcome::Optimal;
    case TExactStatus::Infeasible:
      return TOutcome::Infeasible;
    case TExactStatus::Unbounded:
      break;
  }
  return TOutcome::Unbounded;
}

const char* OutcomeName(TOutcome outcome) {
  switch (outcome) {
    case TOutcome::Optimal:
      return "optimal";
    case TOutcome::Infeasible:
      return "infeasible";
    case TOutcome::Unbounded:
      return "unbounded";
    case TOutcome::Error:
      break;
  }
  return "error";
}

// The float run's final basis as the exact finder takes it: basic columns by position, the
// equations phase 1 dropped by their numbers as read.
TFloatBasis FinalBasis(const TWorkspace& ws) {
  TFloatBasis basis;
  for (int k = 1; k <= ws.m; ++k) basis.columns.push_back(ws.basisList(k));
  for (int k = 1; k <= ws.trace.droppedCount; ++k) {
    basis.dropped.push_back(ws.trace.droppedEquations(k));
  }
  return basis;
}

// The exact part; nullopt when the file does not read as a problem (the run then ended in
// the same reading error).
std::optional<TExactPart> SolveExactly(const std::string& fileName, const TFileRun& run) {
  TExactProblem problem;
  try {
    problem = ReadExactProblem(fileName);
  } catch (const EError& error) {
    if (!run.errorText.empty() && dynamic_cast<const EExactReadError*>(&error) == nullptr) {
      return std::nullopt;
    }
    TExactPart part;
    part.errorText = ErrorBoxText(error.Message());
    return part;
  }
  TExactPart part;
  const TOutcome floatOutcome = FloatOutcome(run);
  const TFloatBasis start =
      floatOutcome == TOutcome::Error ? TFloatBasis{} : FinalBasis(*run.state);
  try {
    part.answer = SolveExact(problem, floatOutcome == TOutcome::Error ? nullptr : &start);
    VerifyCertificate(problem, part.answer);
  } catch (const std::exception& error) {
    // A rejected certificate, or memory exhausted by the exact arithmetic.
    part.errorText = ErrorBoxText(error.what());
    return part;
  }
  const TOutcome exactOutcome = ExactOutcome(part.answer.status);
  part.proven = exactOutcome == floatOutcome &&
                (exactOutcome != TOutcome::Optimal || part.answer.fromFloatBasis);
  return part;
}

nlohmann::ordered_json Rationals(const std::vector<mpq_class>& values) {
  nlohmann::ordered_json list = nlohmann::ordered_json::array();
  for (const mpq_class& value : values) list.push_back(value.get_str());
  return list;
}

void AppendValues(std::vector<std::string>& lines, const char* name,
                  const std::vector<mpq_class>& values) {
  for (std::size_t k = 0; k < values.size(); ++k) {
    lines.push_back("  " + std::string(name) + "[" + std::to_string(k + 1) +
                    "] = " + values[k].get_str());
  }
}

}  // namespace

TFileRun RunFile(const std::string& file, bool exact) {
  TFileRun run;
  run.file = file;
  const std::string fileName = FullPath(file);
  TFixedChooser chooser(fileName);
  TLinePanel panel;
  TFocusCounter focus;
  auto state = std::make_unique<TWorkspace>();
  try {
    RunStartCommand(chooser, panel, focus, state.get());
    run.state = std::move(state);
  } catch (const std::exception& error) {
    // The tool's own errors carry their German message as what().
    run.errorText = ErrorBoxText(error.what());
  }
  run.panel = std::move(panel.lines);
  if (exact) run.exact = SolveExactly(fileName, run);
  return run;
}

std::vector<std::string> ExactSummary(const TExactPart& exact) {
  std::vector<std::string> lines{""};
  if (!exact.errorText.empty()) {
    lines.push_back("Exakt: nicht bestimmt (" + exact.errorText + ")");
    return lines;
  }
  const TExactAnswer& answer = exact.answer;
  std::string verdict = exact.proven ? "Exakt geprüft: " : "Exakt: ";
  switch (answer.status) {
    case TExactStatus::Optimal:
      verdict += "optimal, Zielfunktionswert " + answer.objective.get_str();
      break;
    case TExactStatus::Infeasible:
      verdict += "zulässiger Bereich leer";
      break;
    case TExactStatus::Unbounded:
      verdict += "Zielfunktion nach unten unbeschränkt";
      break;
  }
  if (!exact.proven) verdict += " (Gleitkommaergebnis nicht bestätigt)";
  lines.push_back(verdict);
  switch (answer.status) {
    case TExactStatus::Optimal:
      lines.push_back("Lösungsvektor:");
      AppendValues(lines, "x", answer.x);
      lines.push_back("Duale Werte (c - A^T y >= 0, b.y = Zielfunktionswert):");
      AppendValues(lines, "y", answer.y);
      break;
    case TExactStatus::Infeasible:
      lines.push_back("Farkas-Vektor (A^T y <= 0, b.y > 0):");
      AppendValues(lines, "y", answer.y);
      break;
    case TExactStatus::Unbounded:
      lines.push_back("Richtung (A.r = 0, r >= 0, c.r < 0):");
      AppendValues(lines, "r", answer.ray);
      break;
  }
  return lines;
}

nlohmann::ordered_json JsonReport(const TFileRun& run) {
  nlohmann::ordered_json report;
  report["file"] = run.file;
  const TOutcome outcome = FloatOutcome(run);
  report["status"] = OutcomeName(outcome);
  if (outcome == TOutcome::Error) {
    report["message"] = run.errorText;
  } else {
    const TWorkspace& ws = *run.state;
    report["m"] = ws.m + ws.trace.droppedCount;
    report["n"] = ws.n;
    if (outcome == TOutcome::Optimal) {
      // JSON numbers are doubles: the 80-bit values are rounded to the nearest one here.
      report["objective"] = static_cast<double>(ws.z);
      std::vector<double> x(ws.n, 0.0);
      for (int k = 1; k <= ws.m; ++k) {
        const int column = ws.basisList(k);
        if (column >= 1 && column <= ws.n) {
          x[static_cast<std::size_t>(column - 1)] = static_cast<double>(ws.xB(k));
        }
      }
      report["x"] = x;
    }
    std::vector<int> basis;
    for (int k = 1; k <= ws.m; ++k) basis.push_back(ws.basisList(k));
    report["basis"] = basis;
    report["iterations"] = {ws.trace.phase1Exchanges, ws.trace.phase2Exchanges};
    std::vector<int> dropped;
    for (int k = 1; k <= ws.trace.droppedCount; ++k) {
      dropped.push_back(ws.trace.droppedEquations(k));
    }
    report["dropped_equations"] = dropped;
    report["cycling"] = ws.trace.cycling;
  }
  if (run.exact) {
    nlohmann::ordered_json exact;
    const TExactPart& part = *run.exact;
    if (!part.errorText.empty()) {
      exact["status"] = "error";
      exact["message"] = part.errorText;
    } else {
      const TExactAnswer& answer = part.answer;
      exact["status"] = OutcomeName(ExactOutcome(answer.status));
      exact["proven"] = part.proven;
      switch (answer.status) {
        case TExactStatus::Optimal:
          exact["objective"] = answer.objective.get_str();
          exact["x"] = Rationals(answer.x);
          exact["y"] = Rationals(answer.y);
          break;
        case TExactStatus::Infeasible:
          exact["y"] = Rationals(answer.y);
          break;
        case TExactStatus::Unbounded:
          exact["ray"] = Rationals(answer.ray);
          break;
      }
    }
    report["exact"] = exact;
  }
  return report;
}
