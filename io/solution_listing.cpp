#include "io/solution_listing.h"

#include <string>

#include "platform/locale_settings.h"
#include "platform/number_format.h"

namespace {

void AddSolutionLine(IOutputPanel& panel, std::string& line, int i, TReal value,
                     const std::vector<std::string>& texts) {
  line = "  x[";
  AppendInt(line, i);
  line += "] =  ";
  const auto at = static_cast<std::size_t>(i - 1);
  if (at < texts.size() && !texts[at].empty()) {
    line += texts[at];
  } else {
    AppendGeneral(line, value, DecimalSeparator());
  }
  panel.AddLine(line);
}

}  // namespace

void ListSolution(TIndexList basisList, TIndexList nonbasisList, TRowVector xB, TCount n,
                  IOutputPanel& panel) {
  ListSolution(basisList, nonbasisList, xB, n, {}, panel);
}

void ListSolution(TIndexList basisList, TIndexList nonbasisList, TRowVector xB, TCount n,
                  const std::vector<std::string>& texts, IOutputPanel& panel) {
  std::string line;
  // Basic variables first, by index. The whole list may be searched: entries behind the live
  // part are 0 and match no variable.
  for (int i = 1; i <= n; ++i) {
    for (int k = 1; k <= TIndexList::Size(); ++k) {
      if (basisList(k) == i) {
        AddSolutionLine(panel, line, i, xB(k), texts);
        break;
      }
    }
  }
  // Then the nonbasic variables, by index, at 0.
  for (int i = 1; i <= n; ++i) {
    for (int k = 1; k <= n; ++k) {
      if (nonbasisList(k) == i) {
        AddSolutionLine(panel, line, i, 0.0L, texts);
        break;
      }
    }
  }
}
