#include "exact/exact_problem.h"

#include <cstdint>

#include "platform/number_token.h"
#include "platform/text_file.h"
#include "solver/workspace.h"

namespace {

[[noreturn]] void RaiseMalformed() { throw EInOutError(IoInvalidNumericInput); }

void SkipRestOfLine(TTextFileReader& file) {
  for (int ch = file.Peek(); ch != TTextFileReader::EndOfFile; ch = file.Peek()) {
    file.Advance();
    if (ch == '\n') return;
  }
}

// The least magnitude that rounds beyond the largest 80-bit value: halfway between it,
// (2 - 2^-63) * 2^16383, and 2^16384.
const mpz_class& OverflowBound() {
  static const mpz_class bound = [] {
    mpz_class high;
    mpz_class half;
    mpz_ui_pow_ui(high.get_mpz_t(), 2, 16384);
    mpz_ui_pow_ui(half.get_mpz_t(), 2, 16319);
    return mpz_class(high - half);
  }();
  return bound;
}

// The reading of one file: the last token and the digits of the last number, their buffers
// kept from number to number.
struct TExactNumberReader {
  TNumberToken token;
  TRealDigits real;
  std::string digits;

  // A count as the run's reader takes it.
  long Count(TTextFileReader& file) {
    if (!ReadNumberToken(file, token)) return 0;
    std::int32_t value = 0;
    if (!ParseIntegerToken(token.text, value)) RaiseMalformed();
    return value;
  }

  // A real: the exact value of its digits times its power of ten.
  mpq_class Real(TTextFileReader& file) {
    if (!ReadNumberToken(file, token)) return 0;
    if (!ParseRealToken(token.text, real)) RaiseMalformed();
    // The sign of a zero plays no part in exact arithmetic.
    if (real.count == 0) return 0;
    const long place = real.Place();
    // Beyond the 80-bit range, as for the run's reader.
    if (place >= OverflowPlace) RaiseMalformed();
    if (real.exponentBeyond) throw EExactReadError();
    const long scale = real.scale;
    // An integer of up to 18 digits (most coefficients as people write them) fits a long: no
    // text conversion, no power of ten, nothing to cancel, far inside the 80-bit range.
    if (scale >= 0 && place <= 18) {
      auto integer = static_cast<long>(real.small);
      for (long k = 0; k < scale; ++k) integer *= 10;
      return real.negative ? -integer : integer;
    }
    digits.clear();
    AppendSignificantDigits(token.text, real, digits);
    const mpz_class numerator(digits, 10);
    mpz_class power;
    mpz_ui_pow_ui(power.get_mpz_t(), 10, static_cast<unsigned long>(scale < 0 ? -scale : scale));
    mpq_class value = scale < 0 ? mpq_class(numerator, power) : mpq_class(numerator * power);
    value.canonicalize();
    if (abs(value) >= OverflowBound()) RaiseMalformed();
    if (real.negative) value = -value;
    return value;
  }
};

}  // namespace

EExactReadError::EExactReadError()
    : EError("Eine Zahl liegt außerhalb des Bereichs der exakten Rechnung.") {}

TExactProblem ReadExactProblem(const std::string& fileName) {
  TTextFileReader file(fileName);
  TExactNumberReader numbers;
  const long rows = numbers.Count(file);
  const long cols = numbers.Count(file);
  if (rows < 0 || rows > MaxRows || cols < 0 || cols > MaxCols || rows + cols > MaxCols) {
    throw ECapacityError(rows, cols);
  }
  SkipRestOfLine(file);
  TExactProblem problem;
  problem.m = static_cast<int>(rows);
  problem.n = static_cast<int>(cols);
  const auto m = static_cast<std::size_t>(rows);
  const auto n = static_cast<std::size_t>(cols);
  // Each value built in its place, in file order.
  problem.A.resize(m);
  problem.b.reserve(m);
  problem.c.reserve(n);
  for (std::size_t i = 0; i < m; ++i) {
    problem.A[i].reserve(n);
    for (std::size_t j = 0; j < n; ++j) problem.A[i].push_back(numbers.Real(file));
    problem.b.push_back(numbers.Real(file));
    SkipRestOfLine(file);
  }
  for (std::size_t j = 0; j < n; ++j) problem.c.push_back(numbers.Real(file));
  file.Close();
  return problem;
}
