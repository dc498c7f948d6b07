// The exact reader against the run's own reader on random texts of every form a problem file
// may hold: both take the same files and refuse the same ones, read the same counts, and every
// exact value rounds to nearest (ties to even) to the 80-bit value the run reads.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <cstring>
#include <limits>
#include <memory>
#include <random>
#include <string>

#include "exact/exact_problem.h"
#include "io/problem_file.h"
#include "tests/support/test_support.h"

namespace {

struct TFloatRead {
  TCount m = 0;
  TCount n = 0;
  TMatrix A;
  TRowVector b;
  TColVector c;
};

// The exact value of a finite long double.
mpq_class Exact(long double v) {
  if (v == 0) return 0;
  int exponent = 0;
  const long double mantissa = std::frexp(std::fabs(v), &exponent);
  const auto bits = static_cast<std::uint64_t>(std::ldexp(mantissa, 64));
  mpq_class value(mpz_class(std::to_string(bits)));
  if (exponent >= 64) {
    value *= mpz_class(mpz_class(1) << static_cast<mp_bitcnt_t>(exponent - 64));
  } else {
    value /= mpz_class(mpz_class(1) << static_cast<mp_bitcnt_t>(64 - exponent));
  }
  return v < 0 ? mpq_class(-value) : value;
}

bool EvenMantissa(long double v) {
  std::uint64_t bits = 0;
  std::memcpy(&bits, &v, sizeof bits);  // the low 8 bytes hold the 64-bit mantissa
  return (bits & 1U) == 0;
}

// Whether v is the value nearest to q among the long doubles, ties to the even one.
bool RoundsTo(const mpq_class& q, long double v) {
  if (!std::isfinite(v)) return false;
  const mpq_class distance = abs(q - Exact(v));
  for (const long double other :
       {std::nextafter(v, -std::numeric_limits<long double>::infinity()),
        std::nextafter(v, std::numeric_limits<long double>::infinity())}) {
    if (!std::isfinite(other)) continue;
    const mpq_class otherDistance = abs(q - Exact(other));
    if (otherDistance < distance) return false;
    if (otherDistance == distance && !EvenMantissa(v)) return false;
  }
  return true;
}

class TTextMaker {
 public:
  explicit TTextMaker(unsigned seed) : gen_(seed) {}

  int Pick(int lo, int hi) { return std::uniform_int_distribution<int>(lo, hi)(gen_); }

  std::string Digits(int count) {
    std::string text;
    for (int k = 0; k < count; ++k) text.push_back(static_cast<char>('0' + Pick(0, 9)));
    return text;
  }

  // A real in a form the reader takes: sign, digits on either side of the point or none,
  // an exponent of any sign and size up to the point where the exact reading stops, long
  // mantissas (up to 400 digits) and values near the ends of the 80-bit range.
  std::string Real() {
    std::string text = std::string(Pick(0, 2) == 0 ? "-" : Pick(0, 1) == 0 ? "+" : "");
    const int form = Pick(0, 11);
    if (form >= 10) {
      // Longer than any fixed token size: 65 to 400 digits with the point anywhere, an
      // exponent that may bring the value near either end of the 80-bit range or beyond.
      const int before = Pick(0, 200);
      text += Digits(before) + "." + Digits(Pick(65, 200));
      if (form == 11) text += "e" + std::to_string(Pick(-5200, 5000));
      return text;
    }
    if (form == 0) {
      // Near the largest finite value and the smallest subnormal ones.
      static const char* const edges[] = {"1.18973149535723176502", "1.18973149535723176508",
                                          "3.36210314311209350626", "3.64519953188247460252",
                                          "1.82259976594123730126", "5.46779929782371190378"};
      text += edges[Pick(0, 5)] + Digits(Pick(0, 30));
      static const char* const powers[] = {"e4932", "e-4932", "e-4951", "e-4952", "E-4950"};
      return text + powers[Pick(0, 4)];
    }
    const int before = form <= 2 ? Pick(0, 3) : Pick(0, 25);
    text += (Pick(0, 3) == 0 ? std::string(static_cast<std::size_t>(Pick(1, 5)), '0') : "") +
            Digits(before);
    if (Pick(0, 2) != 0) text += "." + Digits(Pick(0, 25));
    if (Pick(0, 1) == 0) {
      text += Pick(0, 1) == 0 ? "e" : "E";
      const int sign = Pick(0, 2);
      text += sign == 0 ? "-" : sign == 1 ? "+" : "";
      const int size = Pick(0, 7);
      text += std::to_string(size <= 1   ? Pick(0, 30)
                             : size <= 3 ? Pick(0, 400)
                             : size <= 5 ? Pick(4900, 4990)
                             : size == 6 ? Pick(0, 9999)
                                         : Pick(0, 99999));
    }
    return text;
  }

  // A count of 0..3 in decimal or hex, with or without sign and leading zeros.
  std::string Count(int value) {
    static const char* const hex[] = {"$", "x", "X", "0x", "0X"};
    const std::string sign = Pick(0, 3) == 0 ? "+" : "";
    const std::string zeros(static_cast<std::size_t>(Pick(0, 2)), '0');
    if (Pick(0, 1) == 0) return sign + zeros + std::to_string(value);
    return sign + hex[Pick(0, 4)] + zeros + std::to_string(value);
  }

  // Any text over the letters of numbers, well-formed or not, mostly short, now and then
  // longer than any fixed token size.
  std::string Garbage() {
    static const char letters[] = "0123456789+-.eE$xX";
    std::string text;
    for (int k = Pick(0, 9) == 0 ? Pick(60, 120) : Pick(1, 8); k > 0; --k) {
      text.push_back(letters[Pick(0, sizeof letters - 2)]);
    }
    return text;
  }

 private:
  std::mt19937 gen_;
};

enum class TReadResult { Read, Refused, BeyondCapacity, ExactOutOfRange };

template <typename F>
TReadResult Try(F read) {
  try {
    read();
    return TReadResult::Read;
  } catch (const ECapacityError&) {
    return TReadResult::BeyondCapacity;
  } catch (const EExactReadError&) {
    return TReadResult::ExactOutOfRange;
  } catch (const EInOutError& error) {
    EXPECT_EQ(error.Code(), IoInvalidNumericInput);
    return TReadResult::Refused;
  }
}

// Reads `text` both ways and compares: counts, refusal, every value.
void ExpectAgreement(const std::string& path, const std::string& text) {
  SCOPED_TRACE(text);
  WriteBytes(path, text);
  const auto floatRead = std::make_unique<TFloatRead>();
  TExactProblem exact;
  const TReadResult f = Try([&] {
    ReadProblemFile(path, floatRead->m, floatRead->n, floatRead->A, floatRead->b, floatRead->c);
  });
  const TReadResult e = Try([&] { exact = ReadExactProblem(path); });
  if (e == TReadResult::ExactOutOfRange) {
    // A nonzero digit with an exponent below -100000: the run reads 0.
    EXPECT_EQ(f, TReadResult::Read);
    return;
  }
  ASSERT_EQ(f, e);
  if (f != TReadResult::Read) return;
  ASSERT_EQ(exact.m, floatRead->m);
  ASSERT_EQ(exact.n, floatRead->n);
  for (int i = 1; i <= exact.m; ++i) {
    const auto ei = static_cast<std::size_t>(i - 1);
    for (int j = 1; j <= exact.n; ++j) {
      EXPECT_TRUE(RoundsTo(exact.A[ei][static_cast<std::size_t>(j - 1)], floatRead->A(i, j)))
          << "A(" << i << "," << j << ")";
    }
    EXPECT_TRUE(RoundsTo(exact.b[ei], floatRead->b(i))) << "b(" << i << ")";
  }
  for (int j = 1; j <= exact.n; ++j) {
    EXPECT_TRUE(RoundsTo(exact.c[static_cast<std::size_t>(j - 1)], floatRead->c(j)))
        << "c(" << j << ")";
  }
}

TEST(ReaderAgreementTest, ExactValuesRoundToTheRunsValues) {
  const TTempDir dir;
  const std::string path = dir.File("p.txt");
  TTextMaker maker(20261217);
  for (int file = 0; file < 400; ++file) {
    const int m = maker.Pick(0, 3);
    const int n = maker.Pick(0, 3);
    std::string text = maker.Count(m) + " " + maker.Count(n) + "\n";
    for (int k = 0; k < m * (n + 1) + n; ++k) text += maker.Real() + (k % 4 == 3 ? "\n" : " ");
    ExpectAgreement(path, text);
    if (HasFatalFailure()) return;
  }
}

// Texts that are mostly not numbers at all: both readers refuse the same ones.
TEST(ReaderAgreementTest, BothRefuseTheSameTexts) {
  const TTempDir dir;
  const std::string path = dir.File("p.txt");
  TTextMaker maker(17);
  for (int file = 0; file < 400; ++file) {
    const std::string counts = maker.Pick(0, 3) == 0 ? maker.Garbage() + " 1" : "1 1";
    ExpectAgreement(path, counts + "\n" + maker.Garbage() + " " + maker.Garbage() + "\n" +
                              maker.Garbage() + "\n");
    if (HasFatalFailure()) return;
  }
}

}  // namespace
