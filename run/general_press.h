#pragma once
// A press of Start on a problem file of any format: the tool's own runs as ever; an LP or MPS
// file (by its extension, or the format forced) is read as written, converted exactly into
// the standard form, run on that problem rounded to 80 bits, and answered in the terms as
// written. Links GMP (the readers and the conversion are exact).

#include <optional>
#include <string>
#include <vector>

#include "general/float_answer.h"
#include "general/general_problem.h"
#include "general/standard_form.h"
#include "run/start_command.h"

class TGeneralPress final : public IPressConversion {
 public:
  // `forced`: the format to read every file in, whatever its extension.
  explicit TGeneralPress(std::optional<TProblemFormat> forced = std::nullopt) : forced_(forced) {}
  ~TGeneralPress() override;
  TGeneralPress(const TGeneralPress&) = delete;
  TGeneralPress& operator=(const TGeneralPress&) = delete;

  //   throws  EInOutError (reading the file, writing the converted one), EGeneralReadError,
  //           EConvertedCapacityError
  std::string ProblemFile(const std::string& chosen) override;
  std::vector<std::string> LogPrologue() override;
  std::vector<std::string> ResultEpilogue(const TWorkspace& ws) override;

  // After a press on an LP or MPS file that converted: the problem as written, its standard
  // form, and (after the result) the float answer in the terms as written.
  bool Converted() const { return converted_; }
  const TGeneralProblem& Problem() const { return problem_; }
  const TStandardForm& Form() const { return form_; }
  const TFloatOriginal& Answer() const { return answer_; }
  // The converted problem file that the press read (empty for the tool's own format); it lives
  // until the next press or the end of this object.
  const std::string& ConvertedFile() const { return convertedFile_; }
  // The format the chosen file was read in.
  TProblemFormat Format() const { return format_; }

 private:
  void RemoveConvertedFile();

  std::optional<TProblemFormat> forced_;
  bool converted_ = false;
  std::string chosen_;
  TProblemFormat format_ = TProblemFormat::Own;
  std::string convertedFile_;
  TGeneralProblem problem_;
  TStandardForm form_;
  TFloatOriginal answer_;
};

// The float run's final state as the standard form's values (n columns), its basis as 0-based
// columns and the equations it kept (0-based, in order).
void FinalStateOf(const TWorkspace& ws, int rows, std::vector<long double>& columns,
                  std::vector<int>& basis, std::vector<int>& kept);
