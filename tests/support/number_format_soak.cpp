// The long comparison of the formatter with its oracle, too slow for every test run:
//   number_format_soak [COUNT [SEED]]      (default: 10000000 values, seed 1)
// Prints the first differences and exits with 1 when there are any.

#include <cstdio>
#include <cstdlib>
#include <string>

#include "tests/support/number_format_oracle.h"

int main(int argc, char** argv) {
  const long long count = argc > 1 ? std::atoll(argv[1]) : 10000000;
  const unsigned long long seed = argc > 2 ? std::strtoull(argv[2], nullptr, 10) : 1;
  std::string report;
  const long long differences = CompareFormattersWithOracle(seed, count, 20, report);
  std::fputs(report.c_str(), stdout);
  std::printf("%lld values (seed %llu): %lld differences\n", count, seed, differences);
  return differences == 0 ? 0 : 1;
}
