// The iteration report of the run log: basis and nonbasis in blocks of six columns.

#include <algorithm>
#include <cstring>
#include <string_view>

#include "platform/number_format.h"
#include "solver/run_path.h"
#include "solver/simplex_solver.h"

namespace {

constexpr int BlockColumns = 6;
constexpr int NumberWidth = LogValueWidth;
constexpr int ValueDecimals = LogValueDecimals;
constexpr int LabelLength = 5;  // "Nr. :", "Wert:", "redK:"

// A line of a block: its label and up to six numbers, each followed by a blank, with the room
// that writing a number may use beyond its text.
constexpr std::size_t BlockLineRoom =
    LabelLength + BlockColumns * (FixedRoom(NumberWidth, ValueDecimals) + 1);
static_assert(IntRoom(NumberWidth) <= FixedRoom(NumberWidth, ValueDecimals));

// One section: for every block of up to six positions, the column numbers, the values and a
// dash line. A section with no entries has no blocks. Each line is put together in a buffer on
// the stack, the numbers written straight into it.
template <typename TValues>
void WriteBlocks(TTextFileWriter& log, int count, const TIndexList& columns, const TValues& values,
                 const char (&valueLabel)[LabelLength + 1]) {
  char line[BlockLineRoom];
  for (int first = 1; first <= count; first += BlockColumns) {
    const int last = std::min(first + BlockColumns - 1, count);
    std::memcpy(line, "Nr. :", LabelLength);
    char* p = line + LabelLength;
    for (int k = first; k <= last; ++k) {
      p = WriteInt(p, columns(k), NumberWidth);
      *p++ = ' ';
    }
    log.WriteAsciiLine(std::string_view(line, static_cast<std::size_t>(p - line)));
    std::memcpy(line, valueLabel, LabelLength);
    p = line + LabelLength;
    for (int k = first; k <= last; ++k) {
      p = WriteFixed(p, values(k), NumberWidth, ValueDecimals);
      *p++ = ' ';
    }
    log.WriteAsciiLine(std::string_view(line, static_cast<std::size_t>(p - line)));
    const std::size_t dashes = 4 + static_cast<std::size_t>(last - first + 1) * (NumberWidth + 1);
    std::memset(line, '-', dashes);
    log.WriteAsciiLine(std::string_view(line, dashes));
  }
}

}  // namespace

void WriteIterationReport(TTextFileWriter& log, TCount m, TCount K, const TIndexList& basisList,
                          const TRowVector& xB, const TIndexList& nonbasisList, const TColVector& d,
                          TReal z) {
  log.WriteAsciiLine("Basis/Werte :");
  WriteBlocks(log, m, basisList, xB, "Wert:");
  log.WriteAsciiLine("Nichtbasis/reduzierte Kosten :");
  WriteBlocks(log, K, nonbasisList, d, "redK:");
  log.WriteAsciiLine({});
  constexpr std::string_view ObjectiveLabel = "Zielfunktionswert : ";
  char line[ObjectiveLabel.size() + FixedRoom(LogObjectiveWidth, LogObjectiveDecimals)];
  std::memcpy(line, ObjectiveLabel.data(), ObjectiveLabel.size());
  const char* end =
      WriteFixed(line + ObjectiveLabel.size(), z, LogObjectiveWidth, LogObjectiveDecimals);
  log.WriteAsciiLine(std::string_view(line, static_cast<std::size_t>(end - line)));
  log.WriteAsciiLine(
      "**********************************************************************************");
  log.WriteAsciiLine({});
}
