// The iteration report of the run log: basis and nonbasis in blocks of six columns.

#include <algorithm>
#include <string>

#include "platform/number_format.h"
#include "solver/log_line.h"
#include "solver/simplex_solver.h"

namespace {

constexpr int BlockColumns = 6;
constexpr int NumberWidth = 12;

// One section: for every block of up to six positions, the column numbers, the values and a
// dash line. A section with no entries has no blocks.
template <typename TValues>
void WriteBlocks(TTextFileWriter& log, int count, const TIndexList& columns, const TValues& values,
                 const char* valueLabel) {
  for (int first = 1; first <= count; first += BlockColumns) {
    const int last = std::min(first + BlockColumns - 1, count);
    std::string& line = LogLine();
    line += "Nr. :";
    for (int p = first; p <= last; ++p) {
      AppendInt(line, columns(p), NumberWidth);
      line += ' ';
    }
    log.WriteLine(line);
    line.clear();
    line += valueLabel;
    for (int p = first; p <= last; ++p) {
      AppendFixed(line, values(p), NumberWidth, 3);
      line += ' ';
    }
    log.WriteLine(line);
    line.clear();
    line += "----";
    for (int p = first; p <= last; ++p) line += "-------------";
    log.WriteLine(line);
  }
}

}  // namespace

void WriteIterationReport(TTextFileWriter& log, TCount m, TCount K, const TIndexList& basisList,
                          const TRowVector& xB, const TIndexList& nonbasisList, const TColVector& d,
                          TReal z) {
  log.WriteLine("Basis/Werte :");
  WriteBlocks(log, m, basisList, xB, "Wert:");
  log.WriteLine("Nichtbasis/reduzierte Kosten :");
  WriteBlocks(log, K, nonbasisList, d, "redK:");
  log.WriteLine();
  std::string& line = LogLine();
  line += "Zielfunktionswert : ";
  AppendFixed(line, z, 10, 2);
  log.WriteLine(line);
  log.WriteLine(
      "**********************************************************************************");
  log.WriteLine();
}
