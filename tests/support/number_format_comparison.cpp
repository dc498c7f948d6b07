// The comparison of the product's formatter with the oracle (number_format_oracle.h).

#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <limits>
#include <random>
#include <string>

#include "platform/number_format.h"
#include "tests/support/number_format_oracle.h"

namespace {

// The long double with biased exponent `biased`, significand `m` and the given sign.
long double FromBits(std::uint64_t m, int biased, bool negative) {
  long double v = 0;
  const auto signAndExponent = static_cast<std::uint16_t>(biased | (negative ? 0x8000 : 0));
  auto* bytes = reinterpret_cast<unsigned char*>(&v);
  std::memcpy(bytes, &m, sizeof m);
  std::memcpy(bytes + sizeof m, &signAndExponent, sizeof signAndExponent);
  return v;
}

long double Nudge(long double v, int steps) {
  constexpr long double Inf = std::numeric_limits<long double>::infinity();
  for (; steps != 0; steps += steps < 0 ? 1 : -1) {
    v = std::nextafter(v, steps < 0 ? -Inf : Inf);
  }
  return v;
}

long double Power10(int p) { return std::pow(10.0L, static_cast<long double>(p)); }

class TValueSource {
 public:
  explicit TValueSource(unsigned long long seed) : random_(seed) {}

  long double Next() {
    const long double v = Magnitude();
    return Below(2) == 0 ? v : -v;
  }
  int Width() {
    return Below(8) == 0 ? static_cast<int>(Below(80)) - 4 : static_cast<int>(Below(25));
  }
  int Decimals() {
    switch (Below(16)) {
      case 0:
        return static_cast<int>(Below(80)) - 4;
      case 1:
      case 2:
      case 3:
      case 4:
        return 3;
      case 5:
      case 6:
        return 2;
      default:
        return static_cast<int>(Below(21));
    }
  }
  long long Integer() {
    const auto bits = static_cast<long long>(random_());
    return Below(2) == 0 ? bits : bits >> Below(64);
  }

 private:
  std::uint64_t Below(std::uint64_t n) { return random_() % n; }
  int Between(int low, int high) {
    const int span = high - low + 1;
    return low + static_cast<int>(Below(static_cast<std::uint64_t>(span)));
  }
  std::uint64_t Significand() { return random_() | (std::uint64_t{1} << 63); }

  long double Magnitude() {
    const int nudge = static_cast<int>(Below(7)) - 3;
    switch (Below(15)) {
      case 0: {  // any bit pattern, subnormals and the largest exponents included
        const int biased = static_cast<int>(Below(0x7FFF));
        return FromBits(biased == 0 ? random_() >> Below(64) : Significand(), biased, false);
      }
      case 1:
      case 2:  // the fixed form's binary range and a little around it
        return std::ldexp(static_cast<long double>(Significand()), Between(-200, 125) - 63);
      case 3:  // short decimals as a report holds them
        return static_cast<long double>(Below(10000000000000ULL)) / Power10(Between(0, 7));
      case 4:  // integers of every size
        return static_cast<long double>(random_() >> Below(64));
      case 5: {  // exact ties of the first stage below 10: odd multiples of 2^-18
        const auto j = Below(10ULL << 17);
        return Nudge(std::ldexp(static_cast<long double>(2 * j + 1), -18),
                     Below(2) == 0 ? 0 : nudge);
      }
      case 6: {  // exact ties at 18 significant digits: odd multiples of 2^(k-19), k digits
        const int k = Between(2, 18);
        const long double unit = std::ldexp(1.0L, k - 19);
        const long double low = Power10(k - 1);
        const auto span = static_cast<std::uint64_t>((Power10(k) - low) / unit / 2);
        const long double v = low + unit * static_cast<long double>(2 * (Below(span) + 0) + 1);
        return Nudge(v, Below(2) == 0 ? 0 : nudge);
      }
      case 7: {  // ties above 10^18: odd multiples of 5 * 10^t
        const int t = Between(0, 18);
        const long double v =
            static_cast<long double>(2 * Below(1000000000000000000ULL) + 1) * 5 * Power10(t);
        return Nudge(v, Below(2) == 0 ? 0 : nudge);
      }
      case 8: {  // halves of the last kept decimal, a few units of the last place either way
        const long double v =
            static_cast<long double>(Below(100000000ULL) * 10 + 5) / Power10(Between(1, 19));
        return Nudge(v, nudge);
      }
      case 9: {  // carries such as 9.9996 with 3 decimals
        const int p = Between(-3, 20);
        const int d = Between(0, 17);
        return Nudge(Power10(p) - 4 * Power10(-d - 1) * static_cast<long double>(Between(1, 2)),
                     nudge);
      }
      case 10:  // powers of ten
        return Nudge(Power10(Between(-30, 40)), nudge);
      case 11:  // around 2^120
        return Nudge(std::ldexp(1.0L, 120), Between(-4, 4));
      case 12:  // the general form's boundaries: 1E-4, 1E15, 0.01, 1
        switch (Below(4)) {
          case 0:
            return Nudge(0.0001L - 5E-20L * static_cast<long double>(Below(3)), nudge);
          case 1:
            return Nudge(1E15L - 0.5L * static_cast<long double>(Below(2)), nudge);
          case 2:
            return Nudge(0.01L, nudge);
          default:
            return Nudge(1.0L, nudge);
        }
      case 13: {  // ties of the general form's 18 digits below 0.01: odd * 5^q / 2 for
                  // x = odd * 2^-(q+1), with 10^17 <= odd * 5^q / 2 < 10^18
        const int q = Between(20, 25);
        const long double power5 = std::pow(5.0L, static_cast<long double>(q));
        const auto low = static_cast<std::uint64_t>(2E17L / power5) + 1;
        const auto high = static_cast<std::uint64_t>(2E18L / power5);
        const std::uint64_t odd = (low + Below(high - low)) | 1;
        return Nudge(std::ldexp(static_cast<long double>(odd), -(q + 1)),
                     Below(2) == 0 ? 0 : nudge);
      }
      default: {  // specials and extremes
        constexpr long double Table[] = {
            0.0L,
            std::numeric_limits<long double>::infinity(),
            std::numeric_limits<long double>::quiet_NaN(),
            std::numeric_limits<long double>::signaling_NaN(),
            std::numeric_limits<long double>::denorm_min(),
            std::numeric_limits<long double>::min(),
            std::numeric_limits<long double>::max(),
            0.5L,
            9.9996L,
            0.0005L,
        };
        return Table[Below(std::size(Table))];
      }
    }
  }

  std::mt19937_64 random_;
};

// WriteFixed or WriteInt into a buffer whose bytes around the room they were given are
// marked: the text, or a note when they wrote outside the room.
template <typename TWrite>
std::string WriteGuarded(std::size_t room, TWrite write) {
  constexpr unsigned char Mark = 0xA5;
  constexpr std::size_t Guard = 32;
  std::string buffer(Guard + room + Guard, static_cast<char>(Mark));
  char* const out = buffer.data() + Guard;
  const char* end = write(out);
  for (std::size_t k = 0; k < buffer.size(); ++k) {
    if ((k < Guard || k >= Guard + room) && static_cast<unsigned char>(buffer[k]) != Mark) {
      return "(wrote outside its room)";
    }
  }
  if (end < out || end > out + room) return "(ended outside its room)";
  return std::string(out, static_cast<std::size_t>(end - out));
}

std::string Describe(long double v) {
  char text[64];
  std::snprintf(text, sizeof text, "%La", v);
  return text;
}

}  // namespace

long long CompareFormattersWithOracle(unsigned long long seed, long long count, int limit,
                                      std::string& report) {
  TValueSource source(seed);
  long long differences = 0;
  auto differ = [&](const std::string& what, const std::string& actual,
                    const std::string& expected) {
    if (++differences <= limit) {
      report += what + ": \"" + actual + "\" instead of \"" + expected + "\"\n";
    }
  };
  std::string actual;
  std::string expected;
  for (long long i = 0; i < count; ++i) {
    const long double v = source.Next();
    const int width = source.Width();
    const int decimals = source.Decimals();
    // Appended to a text, as the run log does.
    actual = "x";
    expected = "x";
    AppendFixed(actual, v, width, decimals);
    OracleAppendFixed(expected, v, width, decimals);
    if (actual != expected) {
      differ("fixed " + Describe(v) + " in " + std::to_string(width) + " with " +
                 std::to_string(decimals) + " decimals",
             actual, expected);
    }
    // Written into a character buffer, within the room the header promises.
    const std::string written = WriteGuarded(
        FixedRoom(width, decimals), [&](char* out) { return WriteFixed(out, v, width, decimals); });
    if ("x" + written != expected) {
      differ("written fixed " + Describe(v) + " in " + std::to_string(width) + " with " +
                 std::to_string(decimals) + " decimals",
             written, expected.substr(1));
    }
    const char* separator = i % 2 == 0 ? "." : ",";
    actual.clear();
    expected.clear();
    AppendGeneral(actual, v, separator);
    OracleAppendGeneral(expected, v, separator);
    if (actual != expected) differ("general " + Describe(v), actual, expected);
    const long long integer = source.Integer();
    actual.clear();
    expected.clear();
    AppendInt(actual, integer, width);
    OracleAppendInt(expected, integer, width);
    if (actual != expected) {
      differ("integer " + std::to_string(integer) + " in " + std::to_string(width), actual,
             expected);
    }
    const std::string writtenInt =
        WriteGuarded(IntRoom(width), [&](char* out) { return WriteInt(out, integer, width); });
    if (writtenInt != expected) {
      differ("written integer " + std::to_string(integer) + " in " + std::to_string(width),
             writtenInt, expected);
    }
  }
  return differences;
}
