/*
 * Builds the German HTML page about one run of a linear program, with its style and picture
 * inline. ReportHtml strings together sections that read the run's record, the exact reply and,
 * for a converted file, the original's names; nothing is kept between calls. Exact values are
 * printed from their texts, while the picture and the decimal ratio tests compute anew in long
 * double and feed no proof. PictureSection needs a fixed order: it chooses the plane, then the
 * view, draws lines and marks while registering them as obstacles, and only then places labels.
 */
#include "report/report.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstddef>
#include <cstdio>
#include <cstdlib>
#include <optional>
#include <string>
#include <string_view>
#include <tuple>
#include <utility>
#include <vector>

#include "platform/number_format.h"
#include "report/path_steps.h"

namespace {

using TPoint = std::pair<long double, long double>;

// The page's layout. Text stands in a column of 180 mm (the width of A4 within its margins); on
// the screen the tables may use the window's width up to 1240 px. A table wider than its room
// wraps the numbers in its cells rather than being cut: nothing scrolls, on paper or on the
// screen. On paper the text and the picture are set smaller, the tables smaller still, and a
// section begins where the last one ended.
constexpr const char* Style =
    "@page{size:A4;margin:15mm}"
    "body{font-family:sans-serif;color:#111;background:#fff;max-width:180mm;margin:auto;"
    "line-height:1.4}"
    "h1{font-size:1.5em}h2{font-size:1.2em;border-bottom:1px solid #555;margin-top:1.5em}"
    "table{border-collapse:collapse;margin:.5em 0;font-size:.9em}"
    "th,td{border:1px solid #777;padding:2px 6px;text-align:right;overflow-wrap:anywhere}"
    "th{background:#e8e8e8}td.l,th.l{text-align:left}"
    ".formel{font-family:serif;font-size:1.05em}"
    ".hinweis{border-left:4px solid #b35900;padding-left:8px}"
    "svg{max-width:100%;height:auto}"
    "pre{font-size:.75em;white-space:pre-wrap;overflow-wrap:anywhere}"
    ".breit{overflow-x:auto;max-width:100%}"
    ".liste span{display:inline-block;margin-right:1em;white-space:nowrap}"
    ".liste{overflow-wrap:anywhere;margin:.3em 0}"
    "td.pivot{background:#ffd27f;font-weight:bold;outline:2px solid #7a3d00}"
    ".min{font-weight:bold;text-decoration:underline}"
    "tr.d td{border-top:2px solid #111}"
    "h3{font-size:1em;margin-bottom:.2em}"
    "@media screen{body{max-width:1240px}"
    "body>:not(section),section>:not(.breit):not(table){max-width:180mm}}"
    "@media print{body{max-width:none;font-size:10pt}svg{width:110mm}"
    "table{font-size:.75em;margin:.3em 0}th,td{padding:1px 3px}h3{margin:.6em 0 .2em}"
    ".breit{overflow:visible}h2,h3{break-after:avoid}tr,svg{break-inside:avoid}}";

// Columns count from 1: those up to n are the problem's own, and column n + i is the artificial
// variable of equation i. With n = 4, column 4 gives x with index 4 and column 6 gives a with
// index 2. Callers must pass the problem's column count, not the width of the tableau at hand.
std::string Var(int column, int n) {
  if (column > n) return "a<sub>" + std::to_string(column - n) + "</sub>";
  return "x<sub>" + std::to_string(column) + "</sub>";
}

// A rational text for HTML: a minus as U+2212.
std::string Num(const std::string& text) {
  if (!text.empty() && text[0] == '-') return "\u2212" + HtmlEscaped(text.substr(1));
  return HtmlEscaped(text);
}

// The counterpart of Num for values shown rounded instead of from an exact text; going through Num
// gives both kinds the same minus sign.
std::string Decimal(long double value) {
  std::string text = FormatGeneral(value, ",");
  return Num(text);
}

// One side of a linear form: sum of coefficient times variable, zero terms left out.
std::string LinearForm(const std::vector<TExactValue>& coefficients) {
  // The texts are compared as strings, so a term is dropped only if it reads 0 and loses its
  // factor only if it reads 1. The sign is split off first, which lets -1 become a bare minus.
  // Coefficients 1, -3/2, 0, 1 give x1 − 3/2·x2 + x4; a form whose terms all vanish yields 0, so
  // an equation never lacks its left side.
  std::string form;
  const int n = static_cast<int>(coefficients.size());
  for (int j = 0; j < n; ++j) {
    std::string text = coefficients[static_cast<std::size_t>(j)].text;
    if (text == "0") continue;
    const bool negative = text[0] == '-';
    if (negative) text.erase(0, 1);
    if (form.empty()) {
      form += negative ? "\u2212" : "";
    } else {
      form += negative ? " \u2212 " : " + ";
    }
    if (text != "1") form += HtmlEscaped(text) + "\u00b7";
    form += Var(j + 1, n);
  }
  return form.empty() ? "0" : form;
}

// An end that is not finite has no number to print, so the side decides: minus infinity for a
// lower end, plus infinity for an upper one. EndObjective and EndVariable then show a dash, and
// the value fields of such an end are not read.
std::string EndValue(const TExactRangeEnd& end, bool lower) {
  return end.finite ? Num(end.value.text) : (lower ? "\u2212\u221e" : "+\u221e");
}

std::string EndObjective(const TExactRangeEnd& end) {
  return end.finite ? Num(end.objective.text) : "\u2013";
}

std::string EndVariable(const TExactRangeEnd& end, int n) {
  return end.finite && end.variable > 0 ? Var(end.variable, n) : "\u2013";
}

// Row i of A pairs with b[i], so A needs at least as many rows as b. The flag changes only the
// heading, because the page of a converted file has already shown the problem as written in
// OriginalSection.
std::string ProblemSection(const TExactRanging& r, bool converted) {
  const int n = static_cast<int>(r.c.size());
  std::string html = std::string("<section><h2>") +
                     (converted ? "Problem in Standardform" : "Problem") +
                     "</h2><p class=\"formel\">Minimiere z = " + LinearForm(r.c) +
                     "<br>unter den Nebenbedingungen</p><p class=\"formel\">";
  for (std::size_t i = 0; i < r.b.size(); ++i) {
    html += "(" + std::to_string(i + 1) + ")&nbsp; " + LinearForm(r.A[i]) + " = " +
            Num(r.b[i].text) + "<br>";
  }
  html += n > 0 ? "x<sub>1</sub>, \u2026, x<sub>" + std::to_string(n) + "</sub> \u2265 0" : "";
  return html + "</p></section>";
}

// A file as people write it: the text, the steps of its conversion, and the names of the
// standard form's columns in the terms as written.
std::string OriginalSection(const TReportOriginal& original) {
  std::string html = "<section><h2>Problem wie geschrieben (" + HtmlEscaped(original.format) +
                     ")</h2><pre>" + HtmlEscaped(original.text) + "</pre>";
  if (!original.steps.empty()) {
    html += "<p>Umformung in die Standardform:</p><ul>";
    for (const std::string& step : original.steps) html += "<li>" + HtmlEscaped(step) + "</li>";
    html += "</ul>";
  }
  if (!original.columnLabels.empty()) {
    html += "<p class=\"liste\"><b>Spalten der Standardform:</b> ";
    // The labels are indexed from 0 while Var counts from 1, hence the j - 1 below; with the
    // list's length as n, each entry is printed as an x.
    const int n = static_cast<int>(original.columnLabels.size());
    for (int j = 1; j <= n; ++j) {
      html += "<span>" + Var(j, n) + " = " +
              HtmlEscaped(original.columnLabels[static_cast<std::size_t>(j - 1)]) + "</span> ";
    }
    html += "</p>";
  }
  return html + "</section>";
}

std::string ValueTable(const char* head, const char* name, const std::vector<TExactValue>& values) {
  std::string html = "<table><tr><th class=\"l\">" + std::string(head) + "</th>";
  for (std::size_t k = 0; k < values.size(); ++k) {
    html += "<th>" + std::string(name) + "<sub>" + std::to_string(k + 1) + "</sub></th>";
  }
  html += "</tr><tr><td class=\"l\">Wert</td>";
  for (const TExactValue& value : values) html += "<td>" + Num(value.text) + "</td>";
  return html + "</tr></table>";
}

// Which proof holds for the outcome reported.
std::string ProofLine(TReportProof proof) {
  switch (proof) {
    case TReportProof::None:
      break;
    case TReportProof::Enclosure:
      return "<p class=\"proof\">Das berichtete Ergebnis ist <b>durch Einschließung bewiesen</b>: "
             "mit gerichteter Rundung eingeschlossen, sind die Werte der Basis zulässig und die "
             "reduzierten Kosten der Nichtbasis nicht negativ; die Basis ist optimal.</p>";
    case TReportProof::ExactConfirmed:
      return "<p class=\"proof\">Das berichtete Ergebnis ist <b>exakt bestätigt</b>: der exakte "
             "Löser hat das Ergebnis des Laufs in Brüchen nachgerechnet.</p>";
    case TReportProof::ExactComputed:
      return "<p class=\"proof\">Das berichtete Ergebnis ist <b>exakt berechnet</b>: das "
             "Ergebnis des Laufs war nicht zu beweisen; es gilt das des exakten Lösers.</p>";
    case TReportProof::Unproven:
      return "<p class=\"proof\">Das berichtete Ergebnis ist <b>nicht bewiesen</b>: weder die "
             "Einschließung noch der exakte Löser hat es bewiesen.</p>";
  }
  return "";
}

// Goes from the answer in the file's own names over the run's error and the proof line to the
// exact solver's outcome with its certificate. Without an exact reply, or with one that carries an
// error text, it stops early. Each return closes the section itself, so a new exit has to do so as
// well.
std::string ResultSection(const TReportInput& input) {
  std::string html = "<section><h2>Ergebnis und Nachweis</h2>";
  if (input.original != nullptr && !input.original->answer.empty()) {
    html += "<p>In den Größen wie geschrieben:</p><pre>";
    for (const std::string& line : input.original->answer) html += HtmlEscaped(line) + "\n";
    html += "</pre><p>In der Standardform:</p>";
  }
  if (input.runOutcome == TRunOutcome::Error) {
    html += "<p>Der Lauf endete mit einem Fehler: " + HtmlEscaped(input.errorText) + "</p>";
  }
  html += ProofLine(input.proof);
  const TExactReply* exact = input.exact;
  if (exact == nullptr) return html + "</section>";
  if (!exact->errorText.empty()) {
    return html + "<p>Keine exakte Antwort: " + HtmlEscaped(exact->errorText) + "</p></section>";
  }
  switch (exact->outcome) {
    case TRunOutcome::Optimal: {
      html += "<p>Optimum: z = <b>" + Num(exact->objective.text) + "</b></p>";
      html += ValueTable("Lösung", "x", exact->x);
      html += ValueTable("Duale Werte (Schattenpreise)", "y", exact->y);
      if (exact->ranging.present) {
        html += ValueTable("Reduzierte Kosten c \u2212 A<sup>T</sup>y", "d",
                           exact->ranging.reducedCosts);
      }
      std::string terms;
      const TExactRanging& r = exact->ranging;
      // Spells out b·y term by term so that a reader can check the equality with c·x by hand. For
      // b = (4, 6) and y = (1/2, -1) it reads 4·(1/2) + 6·(−1); the parentheses keep a negative
      // factor apart from the dot. The loop stops at the shorter vector, and no terms at all print
      // as 0.
      for (std::size_t i = 0; i < r.b.size() && i < exact->y.size(); ++i) {
        terms += (i == 0 ? "" : " + ") + Num(r.b[i].text) + "\u00b7(" + Num(exact->y[i].text) + ")";
      }
      html +=
          "<p>Zertifikat in Brüchen: x ist zulässig (A\u00b7x = b, x \u2265 0), y ist dual "
          "zulässig (c \u2212 A<sup>T</sup>y \u2265 0: die reduzierten Kosten oben sind nicht "
          "negativ), und beide haben denselben Wert: b\u00b7y = " +
          (terms.empty() ? std::string("0") : terms) + " = " + Num(exact->objective.text) +
          " = c\u00b7x. Damit ist x optimal. Diese Bedingungen hat der vom Lösungsverfahren "
          "unabhängige Prüfer exakt nachgerechnet.</p>";
      break;
    }
    case TRunOutcome::Infeasible:
      html += "<p>Der zulässige Bereich ist <b>leer</b>.</p>";
      html += ValueTable("Farkas-Vektor", "y", exact->y);
      html +=
          "<p>Zertifikat: A<sup>T</sup>y \u2264 0 und b\u00b7y &gt; 0. Für jedes x \u2265 0 mit "
          "A\u00b7x = b wäre 0 \u2265 y<sup>T</sup>A\u00b7x = b\u00b7y &gt; 0, ein "
          "Widerspruch. Der Prüfer hat beides exakt nachgerechnet.</p>";
      break;
    case TRunOutcome::Unbounded:
    case TRunOutcome::Error:
      html += "<p>Die Zielfunktion ist nach unten <b>unbeschränkt</b>.</p>";
      html += ValueTable("Zulässiger Punkt", "x", exact->x);
      html += ValueTable("Richtung", "r", exact->ray);
      html +=
          "<p>Zertifikat: A\u00b7r = 0, r \u2265 0 und c\u00b7r &lt; 0: x + t\u00b7r ist für "
          "jedes t \u2265 0 zulässig, und z fällt ohne Grenze. Der Prüfer hat das exakt "
          "nachgerechnet.</p>";
      break;
  }
  html += exact->proven
              ? "<p>Das Ergebnis des Laufs in Gleitkommaarithmetik ist exakt bestätigt.</p>"
              : "<p>Das Ergebnis des Laufs in Gleitkommaarithmetik ist <b>nicht</b> "
                "bestätigt; es gilt das exakte.</p>";
  return html + "</section>";
}

std::string SensitivitySection(const TExactRanging& r) {
  const int n = static_cast<int>(r.c.size());
  std::string html =
      "<section><h2>Sensitivitätsanalyse (exakt)</h2><p>Jeder Koeffizient für sich bewegt, alle "
      "anderen fest: in welchem Bereich die optimale Basis optimal (Kosten) bzw. zulässig "
      "(rechte Seiten) bleibt, der Zielfunktionswert an den Enden und die Variable, die dort "
      "in die Basis eintritt bzw. sie verlässt.</p>";
  html +=
      "<table><tr><th class=\"l\">Kosten</th><th>Wert</th><th>Basis</th><th>untere Grenze</th>"
      "<th>obere Grenze</th><th>z unten</th><th>z oben</th><th>tritt ein (unten)</th>"
      "<th>tritt ein (oben)</th></tr>";
  // Row j joins r.costs[j] with r.c[j], as the second table joins r.rhs[i] with r.b[i]: the
  // ranging arrays have to stay parallel to the problem's.
  for (std::size_t j = 0; j < r.costs.size(); ++j) {
    const TExactCostRange& range = r.costs[j];
    html += "<tr><td class=\"l\">c<sub>" + std::to_string(j + 1) + "</sub></td><td>" +
            Num(r.c[j].text) + "</td><td>" + (range.basic ? "ja" : "nein") + "</td><td>" +
            EndValue(range.lower, true) + "</td><td>" + EndValue(range.upper, false) + "</td><td>" +
            EndObjective(range.lower) + "</td><td>" + EndObjective(range.upper) + "</td><td>" +
            EndVariable(range.lower, n) + "</td><td>" + EndVariable(range.upper, n) + "</td></tr>";
  }
  html +=
      "</table><table><tr><th class=\"l\">Rechte Seite</th><th>Wert</th><th>Preis y</th>"
      "<th>untere Grenze</th><th>obere Grenze</th><th>z unten</th><th>z oben</th>"
      "<th>verlässt (unten)</th><th>verlässt (oben)</th><th>Preis fallend</th>"
      "<th>Preis steigend</th></tr>";
  // The last two cells are one-sided prices, that is, slopes of z over b(i). If no feasible point
  // is left on a side, z counts as rising without bound there: over a falling b(i) that is a slope
  // of minus infinity, over a rising one of plus infinity.
  for (std::size_t i = 0; i < r.rhs.size(); ++i) {
    const TExactRhsRange& range = r.rhs[i];
    html += "<tr><td class=\"l\">b<sub>" + std::to_string(i + 1) + "</sub>" +
            (range.degenerate ? " *" : "") + "</td><td>" + Num(r.b[i].text) + "</td><td>" +
            Num(range.dual.text) + "</td><td>" + EndValue(range.lower, true) + "</td><td>" +
            EndValue(range.upper, false) + "</td><td>" + EndObjective(range.lower) + "</td><td>" +
            EndObjective(range.upper) + "</td><td>" + EndVariable(range.lower, n) + "</td><td>" +
            EndVariable(range.upper, n) + "</td><td>" +
            (range.downFinite ? Num(range.down.text) : "\u2212\u221e") + "</td><td>" +
            (range.upFinite ? Num(range.up.text) : "+\u221e") + "</td></tr>";
  }
  html += "</table>";
  if (r.degenerate) {
    html +=
        "<p class=\"hinweis\">Das Optimum ist <b>entartet</b>: eine Basisvariable hat den Wert "
        "0. Bei den mit * markierten rechten Seiten endet der Bereich bei b<sub>i</sub> selbst; "
        "dort sind die Preise <b>einseitig</b>: beim Senken ändert sich z mit dem Preis "
        "\u201efallend\u201c, beim Erhöhen mit dem Preis \u201esteigend\u201c (der kleinste und "
        "der "
        "größte duale Wert über alle optimalen dualen Lösungen; \u00b1\u221e: auf dieser Seite "
        "gibt es keinen zulässigen Punkt mehr).</p>";
  }
  return html + "</section>";
}

// These overloads serve the ranges of the file as written, whose ends carry the name of a variable
// or row instead of a column number.
std::string EndValue(const TReportRangeEnd& end, bool lower) {
  return end.finite ? Num(end.value.text) : (lower ? "\u2212\u221e" : "+\u221e");
}

std::string EndObjective(const TReportRangeEnd& end) {
  return end.finite ? Num(end.objective.text) : "\u2013";
}

std::string EndName(const TReportRangeEnd& end) {
  return end.finite && !end.name.empty() ? HtmlEscaped(end.name) : "\u2013";
}

// The sensitivity analysis of a file as people write it, in its names and its sense.
std::string OriginalSensitivitySection(const TReportRanging& r) {
  std::string html =
      "<section><h2>Sensitivitätsanalyse (exakt, wie geschrieben)</h2><p>Jeder Koeffizient "
      "für sich bewegt, alle anderen wie geschrieben: in welchem Bereich die optimale Basis "
      "optimal (Kosten) bzw. zulässig (Schranken der Zeilen) bleibt, der Zielfunktionswert wie "
      "geschrieben (" +
      std::string(r.maximize ? "Maximum" : "Minimum") +
      ") an den Enden und die Variable oder Zeile, deren Spalte dort in die Basis eintritt bzw. "
      "sie verlässt.</p>";
  html +=
      "<table><tr><th class=\"l\">Kosten</th><th>Wert</th><th>Basis</th><th>untere Grenze</th>"
      "<th>obere Grenze</th><th>z unten</th><th>z oben</th><th>tritt ein (unten)</th>"
      "<th>tritt ein (oben)</th></tr>";
  for (const TReportRange& range : r.costs) {
    html += "<tr><td class=\"l\">" + HtmlEscaped(range.name) + "</td><td>" + Num(range.value.text) +
            "</td><td>" + (range.basic ? "ja" : "nein") + "</td><td>" +
            EndValue(range.lower, true) + "</td><td>" + EndValue(range.upper, false) + "</td><td>" +
            EndObjective(range.lower) + "</td><td>" + EndObjective(range.upper) + "</td><td>" +
            EndName(range.lower) + "</td><td>" + EndName(range.upper) + "</td></tr>";
  }
  html +=
      "</table><table><tr><th class=\"l\">Zeile</th><th>Schranke</th><th>Wert</th>"
      "<th>Dualwert</th><th>untere Grenze</th><th>obere Grenze</th><th>z unten</th>"
      "<th>z oben</th><th>verlässt (unten)</th><th>verlässt (oben)</th><th>Preis fallend</th>"
      "<th>Preis steigend</th></tr>";
  // A rate that is not finite: no feasible point on that side, the objective as written
  // worsening without end (upwards for a minimisation as the limit rises).
  const std::string worse = r.maximize ? "\u2212\u221e" : "+\u221e";
  // Needed for the falling side: if lowering a limit makes a minimisation infeasible, the
  // objective rises while the limit falls, so the slope is minus infinity, the sign opposite to
  // the rising side. For a maximisation both signs turn round.
  const std::string better = r.maximize ? "+\u221e" : "\u2212\u221e";
  for (const TReportRange& range : r.rhs) {
    const char* limit = range.limit == "lower"   ? "untere"
                        : range.limit == "upper" ? "obere"
                                                 : "beide";
    html += "<tr><td class=\"l\">" + HtmlEscaped(range.name) + (range.degenerate ? " *" : "") +
            "</td><td>" + limit + "</td><td>" + Num(range.value.text) + "</td><td>" +
            Num(range.dual.text) + "</td><td>" + EndValue(range.lower, true) + "</td><td>" +
            EndValue(range.upper, false) + "</td><td>" + EndObjective(range.lower) + "</td><td>" +
            EndObjective(range.upper) + "</td><td>" + EndName(range.lower) + "</td><td>" +
            EndName(range.upper) + "</td><td>" +
            (range.downFinite ? Num(range.down.text) : better) + "</td><td>" +
            (range.upFinite ? Num(range.up.text) : worse) + "</td></tr>";
  }
  html += "</table>";
  if (r.degenerate) {
    html +=
        "<p class=\"hinweis\">Das Optimum ist <b>entartet</b>: eine Basisvariable der "
        "Standardform hat den Wert 0. Bei den mit * markierten Zeilen endet der Bereich bei der "
        "Schranke selbst; dort sind die Preise <b>einseitig</b>: beim Senken ändert sich der "
        "Zielfunktionswert mit dem Preis \u201efallend\u201c, beim Erhöhen mit dem Preis "
        "\u201esteigend\u201c (\u00b1\u221e: auf dieser Seite gibt es keinen zulässigen Punkt "
        "mehr).</p>";
  }
  return html + "</section>";
}

std::string TableauSection(const TExactReply& exact) {
  const TExactRanging& r = exact.ranging;
  // The row count comes from the tableau and the column count from the costs. Basis and values are
  // tested against their own lengths row by row, so a shorter list leaves blank cells instead of
  // being read past its end.
  const int m = static_cast<int>(r.tableau.size());
  const int n = static_cast<int>(r.c.size());
  // The same upper limits as in TableauxInFractions: with 12 rows and 20 columns the exact texts
  // are printed, with 13 rows the rounded values. Heading and cells both ask this flag, so they
  // cannot disagree.
  const bool fractions = m <= 12 && n <= 20;
  const auto cell = [&](const TExactValue& value) {
    return fractions ? Num(value.text) : Decimal(value.value);
  };
  std::string html =
      "<section><h2>Endtableau</h2><p>B<sup>\u22121</sup>A | B<sup>\u22121</sup>b "
      "mit der Zeile der reduzierten Kosten, " +
      std::string(fractions ? "in Brüchen" : "in Dezimalzahlen (gerundet)") +
      ".</p><div class=\"breit\"><table><tr><th class=\"l\">Basis</th>";
  for (int j = 1; j <= n; ++j) html += "<th>" + Var(j, n) + "</th>";
  html += "<th>B<sup>\u22121</sup>b</th></tr>";
  for (int k = 0; k < m; ++k) {
    const auto row = static_cast<std::size_t>(k);
    html += "<tr><td class=\"l\">" + (row < r.basis.size() ? Var(r.basis[row], n) : std::string()) +
            "</td>";
    for (const TExactValue& value : r.tableau[row]) html += "<td>" + cell(value) + "</td>";
    html += "<td>" + (row < r.values.size() ? cell(r.values[row]) : std::string()) + "</td></tr>";
  }
  html += "<tr><td class=\"l\">d</td>";
  for (const TExactValue& value : r.reducedCosts) html += "<td>" + cell(value) + "</td>";
  return html + "<td>z = " + cell(exact.objective) + "</td></tr></table></div></section>";
}

// --- The picture ---------------------------------------------------------------------------

// The region in the plane of two columns p, q: every other variable written as
// g - h_p u - h_q v >= 0 with u = x_p, v = x_q, from the complement basis.
struct TPlane {
  int p = 0;  // 0-based
  int q = 0;
  std::vector<int> basic;  // the other columns, 0-based
  std::vector<long double> g, hp, hq;
  long double cu = 0;  // the objective's slope along u and v
  long double cv = 0;
};

// Solves the equations for the basic columns, false when these form no basis. For x1 + x2 + x3 = 4
// with costs (-1, -2, 0) and the plane of x1 and x2 it finds x3 = 4 - u - v, thus g = 4, hp = hq =
// 1, cu = -1 and cv = -2. The caller sets p, q and basic (one column per equation) and leaves g,
// hp and hq empty, since results are appended.
bool SolvePlane(const std::vector<std::vector<long double>>& a, const std::vector<long double>& b,
                const std::vector<long double>& c, TPlane& plane) {
  const std::size_t m = b.size();
  // [B | b | a_p | a_q]
  std::vector<std::vector<long double>> w(m, std::vector<long double>(m + 3));
  long double scale = 0;
  for (std::size_t i = 0; i < m; ++i) {
    for (std::size_t k = 0; k < m; ++k) {
      w[i][k] = a[i][static_cast<std::size_t>(plane.basic[k])];
      scale = std::max(scale, std::fabs(w[i][k]));
    }
    w[i][m] = b[i];
    w[i][m + 1] = a[i][static_cast<std::size_t>(plane.p)];
    w[i][m + 2] = a[i][static_cast<std::size_t>(plane.q)];
  }
  for (std::size_t k = 0; k < m; ++k) {
    std::size_t pivot = k;
    for (std::size_t i = k + 1; i < m; ++i) {
      if (std::fabs(w[i][k]) > std::fabs(w[pivot][k])) pivot = i;
    }
    // The pivot is judged against the largest entry of B, so scaling all equations alike does not
    // change the verdict. With a largest entry of 1000, a pivot of at most 1E-9 counts as zero; an
    // all-zero B fails too, since 0 <= 0.
    if (std::fabs(w[pivot][k]) <= 1E-12L * scale) return false;
    std::swap(w[pivot], w[k]);
    // Clearing above as well as below the diagonal leaves one nonzero per column of B, so each
    // variable can be read off at the end with one division by its pivot. Starting at l = k is
    // enough, because row k is already zero to the left of it.
    for (std::size_t i = 0; i < m; ++i) {
      if (i == k) continue;
      const long double factor = w[i][k] / w[k][k];
      for (std::size_t l = k; l < m + 3; ++l) w[i][l] -= factor * w[k][l];
    }
  }
  plane.cu = c[static_cast<std::size_t>(plane.p)];
  plane.cv = c[static_cast<std::size_t>(plane.q)];
  for (std::size_t k = 0; k < m; ++k) {
    plane.g.push_back(w[k][m] / w[k][k]);
    plane.hp.push_back(w[k][m + 1] / w[k][k]);
    plane.hq.push_back(w[k][m + 2] / w[k][k]);
    const long double cost = c[static_cast<std::size_t>(plane.basic[k])];
    // Putting x_B = g - hp u - hq v into c·x moves the costs of the basic variables into the
    // slopes, which end as the reduced costs of p and q. The constant part c_B·g is not kept: the
    // picture needs only directions and level lines.
    plane.cu -= cost * plane.hp.back();
    plane.cv -= cost * plane.hq.back();
  }
  return true;
}

// The polygon clipped to hp u + hq v <= g.
std::vector<TPoint> Clip(const std::vector<TPoint>& polygon, long double hp, long double hq,
                         long double g) {
  // Each edge contributes its start if that lies inside, and the crossing point if its ends lie on
  // different sides (Sutherland-Hodgman). Clipping the square from (0, 0) to (10, 10) to u <= 4,
  // the edge from (0, 0) to (10, 0) has f = -4 and t = 6, so s = 0.4 and (4, 0) is added. A
  // polygon wholly outside comes back empty.
  std::vector<TPoint> out;
  const auto inside = [&](const TPoint& point) {
    // The tolerance grows with g and lets a corner that lies on the line up to rounding count as
    // inside; otherwise several constraints meeting in one vertex could cut it away.
    return hp * point.first + hq * point.second <= g + 1E-12L * (1 + std::fabs(g));
  };
  for (std::size_t k = 0; k < polygon.size(); ++k) {
    const TPoint& from = polygon[k];
    const TPoint& to = polygon[(k + 1) % polygon.size()];
    const bool fromIn = inside(from);
    const bool toIn = inside(to);
    if (fromIn) out.push_back(from);
    if (fromIn != toIn) {
      const long double f = hp * from.first + hq * from.second - g;
      const long double t = hp * to.first + hq * to.second - g;
      const long double s = f / (f - t);
      out.emplace_back(from.first + s * (to.first - from.first),
                       from.second + s * (to.second - from.second));
    }
  }
  return out;
}

std::vector<TPoint> Region(const TPlane& plane, long double width, long double height) {
  // The rectangle's left and lower sides already stand for u >= 0 and v >= 0, so only the basic
  // variables' conditions have to be cut. The loop ends early once nothing is left.
  std::vector<TPoint> polygon{{0, 0}, {width, 0}, {width, height}, {0, height}};
  for (std::size_t k = 0; k < plane.g.size() && !polygon.empty(); ++k) {
    polygon = Clip(polygon, plane.hp[k], plane.hq[k], plane.g[k]);
  }
  return polygon;
}

std::string Coordinate(long double value) {
  char text[32];
  std::snprintf(text, sizeof text, "%.1Lf", value);  // screen pixels
  return text;
}

// An axis label: the value to three significant digits, with the decimal comma of the page's
// other numbers.
std::string Tick(long double value) {
  // Zero has no logarithm and leaves before the scale is computed. For 1234 the exponent is 3 and
  // the scale 0.1: 123.4 rounds to 123 and gives 1230. For 0.5 the exponent is -1, the scale 1000,
  // and the value stays.
  if (value == 0 || !std::isfinite(value)) return Decimal(value);
  const long double scale = std::pow(10.0L, 2 - std::floor(std::log10(std::fabs(value))));
  return Decimal(std::round(value * scale) / scale);
}

// The step of an axis's ticks over [0, extent]: 1, 2 or 5 times a power of ten, the smallest that
// gives at most six steps.
long double TickStep(long double extent) {
  // For an extent of 25, 25 / 6 is about 4.17 and the power is 1: steps of 1 and 2 would need 25
  // and 12.5 intervals, a step of 5 needs five and is taken. The extent must be positive because
  // of the logarithm; PictureSection sees to that first.
  const long double power = std::pow(10.0L, std::floor(std::log10(extent / 6)));
  for (const long double factor : {1.0L, 2.0L, 5.0L, 10.0L}) {
    if (extent / (factor * power) <= 6) return factor * power;
  }
  return 10 * power;
}

// --- Where the picture's labels go ---

// A rectangle of the picture, in screen pixels.
struct TBox {
  long double left, top, right, bottom;
};

// The width of `text` (plain or with HTML entities) at the picture's 12 px, estimated from
// above: per character the widest of the sans-serif faces a browser may take for it (DejaVu
// Sans, Liberation Sans), bold included; an entity counts as the characters it is written with.
long double LabelWidth(std::string_view text) {
  long double em = 0;
  for (std::size_t k = 0; k < text.size(); ++k) {
    const auto ch = static_cast<unsigned char>(text[k]);
    // Skipping these bytes makes a multi-byte character count once, at a full em. The label x1
    // comes to 0.72 + 0.72 em, which is 17.28 pixels.
    if ((ch & 0xC0) == 0x80) continue;  // a continuation byte of UTF-8
    if (ch == 'm' || ch == 'w' || ch == 'M' || ch == 'W' || ch >= 0x80) {
      em += 1.0L;
    } else if (ch == 'i' || ch == 'j' || ch == 'l' || ch == '.' || ch == ',' || ch == ' ' ||
               ch == '\'' || ch == '|' || ch == ':' || ch == ';') {
      em += 0.35L;
    } else if (ch == 'f' || ch == 't' || ch == 'r' || ch == 'I') {
      em += 0.5L;
    } else if (ch >= 'A' && ch <= 'Z') {
      em += 0.85L;
    } else {
      em += 0.72L;
    }
  }
  return em * 12;
}

// Places the picture's labels: every line and mark drawn is an obstacle, and so is every label
// placed; a label takes the first of its candidate places whose box (with the white halo around
// its letters) lies inside the picture and meets no obstacle.
class TLabelPlacer {
 public:
  TLabelPlacer(long double width, long double height) : width_(width), height_(height) {}
  void AddSegment(long double x0, long double y0, long double x1, long double y1) {
    segments_.push_back({x0, y0, x1, y1});
  }
  void AddBox(const TBox& box) { boxes_.push_back(box); }
  // A candidate: the text's anchor point, its alignment and its box.
  struct TPlace {
    long double x, y;
    const char* anchor;  // "start", "middle" or "end"
  };
  // The box of `text` at `place` (the baseline at place.y), halo included.
  static TBox BoxAt(const TPlace& place, long double textWidth) {
    // As a string_view the anchor is compared by its characters and not by its pointer. A
    // start-anchored text of width 20 at (60, 100) gets a box from 58 to 82 across and from 88 to
    // 104 down: 12 pixels above the baseline for the letters, 4 below for descenders.
    const std::string_view anchor = place.anchor;
    const long double left = anchor == "start"    ? place.x
                             : anchor == "middle" ? place.x - textWidth / 2
                                                  : place.x - textWidth;
    return {left - 2, place.y - 12, left + textWidth + 2, place.y + 4};
  }
  // The first free place of `candidates` for `text`, taken as an obstacle; none when all are
  // taken.
  std::optional<TPlace> Place(const std::vector<TPlace>& candidates, std::string_view text) {
    const long double textWidth = LabelWidth(text);
    // The order of the candidates is the order of preference, and a place once given is not
    // revised, so labels placed early get the better spots. Registering the box is what keeps the
    // next label off this one; a failed search registers nothing.
    for (const TPlace& place : candidates) {
      const TBox box = BoxAt(place, textWidth);
      if (Free(box)) {
        boxes_.push_back(box);
        return place;
      }
    }
    return std::nullopt;
  }

 private:
  bool Free(const TBox& box) const {
    // Boxes that only share an edge do not overlap here, because the comparisons below are strict;
    // a segment that merely touches the box does count as crossing it.
    if (box.left < 0 || box.top < 0 || box.right > width_ || box.bottom > height_) return false;
    for (const TBox& other : boxes_) {
      if (box.left < other.right && other.left < box.right && box.top < other.bottom &&
          other.top < box.bottom) {
        return false;
      }
    }
    for (const std::array<long double, 4>& segment : segments_) {
      if (Crosses(segment, box)) return false;
    }
    return true;
  }
  // Whether the segment meets the box (Liang-Barsky clipping).
  static bool Crosses(const std::array<long double, 4>& segment, const TBox& box) {
    const long double dx = segment[2] - segment[0];
    const long double dy = segment[3] - segment[1];
    // enter and leave bound, as fractions of the segment, the part within the sides tested so far.
    // From (0, 0) to (10, 0) against a box with x from 4 to 6 and y from -1 to 1, the left side
    // raises enter to 0.4 and the right side lowers leave to 0.6, so the segment meets the box.
    // Once enter exceeds leave, no part is left.
    long double enter = 0;
    long double leave = 1;
    const std::array<long double, 4> p{-dx, dx, -dy, dy};
    const std::array<long double, 4> q{segment[0] - box.left, box.right - segment[0],
                                       segment[1] - box.top, box.bottom - segment[1]};
    for (std::size_t k = 0; k < 4; ++k) {
      // The segment runs parallel to this side, so there is nothing to divide by; the position of
      // its start alone tells whether it lies outside.
      if (p[k] == 0) {
        if (q[k] < 0) return false;
        continue;
      }
      const long double t = q[k] / p[k];
      if (p[k] < 0) {
        enter = std::max(enter, t);
      } else {
        leave = std::min(leave, t);
      }
      if (enter > leave) return false;
    }
    return true;
  }

  long double width_;
  long double height_;
  std::vector<std::array<long double, 4>> segments_;
  std::vector<TBox> boxes_;
};

// The colours of the picture, each with at least 3:1 contrast to the white page and to the
// region's fill where it is drawn on it (text: 4.5:1).
constexpr const char* RegionFill = "#4a90c8";
constexpr const char* RegionEdge = "#0b3d6b";
constexpr const char* PathColour = "#5b0e91";
constexpr const char* OptimumColour = "#7a0000";
constexpr const char* ConflictColour = "#a34700";

// A point of the path in the plane's coordinates, with its number.
struct TPathPoint {
  TPoint at;
  std::string label;
  // Stays true only while all iterations that share the point belong to phase 1; such a point is
  // drawn hollow and left out of the joined route.
  bool phase1 = false;
};

// The value of `column` at `iteration` (0 when it is nonbasic): the exact tableau's when there
// is one, else the run's as the run log writes it.
long double ColumnValue(const TPathIteration& iteration, const TExactTableau* tableau, int column) {
  // A column not found in the basis falls through to 0. The fallback reads back the text that the
  // log prints, not the raw value, so a point drawn without an exact tableau agrees with the
  // numbers listed in PathSection.
  for (std::size_t k = 0; k < iteration.basis.size(); ++k) {
    if (iteration.basis[k] != column) continue;
    if (tableau != nullptr && tableau->valid && k < tableau->values.size()) {
      return tableau->values[k].value;
    }
    return k < iteration.values.size()
               ? std::strtold(LogValueText(iteration.values[k]).c_str(), nullptr)
               : 0;
  }
  return 0;
}

// The points the run visited in the plane: phase 2's, numbered in order, and phase 1's where no
// artificial variable is positive (there the point satisfies A.x = b); repeated points (a
// degenerate exchange) share one mark.
std::vector<TPathPoint> PathPoints(const TRunPath& path, const TExactReply& exact,
                                   const TPlane& plane, int n) {
  std::vector<TPathPoint> points;
  // Tableaux are matched to iterations by index, which makes sense only for lists of equal length;
  // otherwise all points come from the run's own values.
  const bool tableaux = exact.iterations.size() == path.iterations.size();
  int phase2 = 0;
  int phase1 = 0;
  for (std::size_t k = 0; k < path.iterations.size(); ++k) {
    const TPathIteration& it = path.iterations[k];
    const TExactTableau* tableau = tableaux ? &exact.iterations[k] : nullptr;
    std::string label;
    if (it.phase == 1) {
      // Counted before the test, so P1.3 names the third iteration of phase 1 even if the first
      // two lay outside the plane.
      ++phase1;
      bool inPlane = true;
      for (const int column : it.basis) {
        if (column > n && ColumnValue(it, tableau, column) != 0) inPlane = false;
      }
      if (!inPlane) continue;
      label = "P1." + std::to_string(phase1);
    } else {
      label = std::to_string(++phase2);
    }
    const TPoint at{ColumnValue(it, tableau, plane.p + 1), ColumnValue(it, tableau, plane.q + 1)};
    // Only the point just before is compared, so a vertex met again after others gets a second
    // mark. If phase 1's second point is also phase 2's first, the mark reads P1.2,1 and phase1
    // turns false: it is drawn filled and joined to the route.
    if (!points.empty() && std::fabs(points.back().at.first - at.first) <= 1E-12L &&
        std::fabs(points.back().at.second - at.second) <= 1E-12L) {
      points.back().label += "," + label;
      points.back().phase1 = points.back().phase1 && it.phase == 1;
      continue;
    }
    points.push_back({at, label, it.phase == 1});
  }
  return points;
}

// The variables whose sign conditions contradict each other at an empty region: x(j) >= 0 with
// (-A^T y)(j) > 0 for the Farkas vector y (then the sum of those terms would have to be
// negative), 0-based.
std::vector<bool> ConflictingColumns(const TExactReply& exact) {
  const TExactRanging& r = exact.ranging;
  const std::size_t n = r.c.size();
  std::vector<bool> conflict(n, false);
  if (exact.y.size() != r.A.size()) return conflict;
  // For the single equation x1 + x2 = -1 with y = -1 both sums are 1, so both conditions are
  // marked. The test is relative to the sum of the absolute terms, so a remainder that rounding
  // leaves after cancellation is not taken for a positive entry.
  for (std::size_t j = 0; j < n; ++j) {
    long double sum = 0;
    long double scale = 0;
    for (std::size_t i = 0; i < r.A.size(); ++i) {
      const long double term = r.A[i][j].value * exact.y[i].value;
      sum -= term;
      scale += std::fabs(term);
    }
    conflict[j] = sum > 1E-12L * scale;
  }
  return conflict;
}

std::string PictureSection(const TExactReply& exact, const TRunPath& path,
                           const TReportOriginal* original) {
  const TExactRanging& r = exact.ranging;
  const std::size_t m = r.b.size();
  const std::size_t n = r.c.size();
  // Two more columns than rows leave two degrees of freedom: once u and v are chosen, the
  // equations fix the other variables. For any other shape the page has no picture section.
  if (m == 0 || n != m + 2) return "";
  std::vector<std::vector<long double>> a(m, std::vector<long double>(n));
  std::vector<long double> b(m);
  std::vector<long double> c(n);
  for (std::size_t i = 0; i < m; ++i) {
    b[i] = r.b[i].value;
    for (std::size_t j = 0; j < n; ++j) a[i][j] = r.A[i][j].value;
  }
  for (std::size_t j = 0; j < n; ++j) c[j] = r.c[j].value;
  // The axes: the first pair of columns in phase 1's starting nonbasis order (1, 2, ..., n)
  // that leaves the other columns a basis.
  TPlane plane;
  bool found = false;
  for (std::size_t p = 0; p < n && !found; ++p) {
    for (std::size_t q = p + 1; q < n && !found; ++q) {
      // SolvePlane appends to its vectors, so each pair starts from an empty plane. With m = 2 the
      // first try takes columns 1 and 2 as axes and 3 and 4 as the basis, which succeeds at once
      // if those two are slack columns.
      plane = TPlane{};
      plane.p = static_cast<int>(p);
      plane.q = static_cast<int>(q);
      for (std::size_t j = 0; j < n; ++j) {
        if (j != p && j != q) plane.basic.push_back(static_cast<int>(j));
      }
      found = SolvePlane(a, b, c, plane);
    }
  }
  if (!found) return "";
  // A reply with an error text can still carry the problem, so region and path are drawn, but no
  // optimum, ray or conflict. The size tests guard the indexing of x and ray by plane.p and
  // plane.q below.
  const bool usable = exact.errorText.empty();
  const bool optimal = usable && exact.outcome == TRunOutcome::Optimal && exact.x.size() == n;
  const bool unbounded = usable && exact.outcome == TRunOutcome::Unbounded && exact.x.size() == n &&
                         exact.ray.size() == n;
  const bool empty = usable && exact.outcome == TRunOutcome::Infeasible;
  const std::vector<TPathPoint> points = PathPoints(path, exact, plane, static_cast<int>(n));
  // The view: the region's corners (those of a very large box mark an unbounded region), the
  // optimum, the path and where the constraint lines cross the axes, with room around them.
  constexpr long double Far = 1E9L;
  // This first clipping only serves to learn the extent. A corner beyond half the huge box is
  // taken as a sign that the region goes on without bound: it sets open and stays out of the
  // extent, since it would shrink all the rest to a dot.
  const std::vector<TPoint> wide = Region(plane, Far, Far);
  long double width = 0;
  long double height = 0;
  bool open = false;
  for (const TPoint& point : wide) {
    if (point.first > Far / 2 || point.second > Far / 2) {
      open = true;
      continue;
    }
    width = std::max(width, point.first);
    height = std::max(height, point.second);
  }
  if (wide.empty()) {
    // An empty region has no corners to measure, so the view takes the positive axis crossings
    // instead: u = g / hp where v is 0, and v = g / hq where u is 0.
    for (std::size_t k = 0; k < plane.g.size(); ++k) {
      if (plane.hp[k] != 0 && plane.g[k] / plane.hp[k] > 0) {
        width = std::max(width, plane.g[k] / plane.hp[k]);
      }
      if (plane.hq[k] != 0 && plane.g[k] / plane.hq[k] > 0) {
        height = std::max(height, plane.g[k] / plane.hq[k]);
      }
    }
  }
  TPoint optimum{0, 0};
  if (optimal || unbounded) {
    // In the unbounded case x is the feasible point from which the ray starts; it shares this
    // variable because view and arrow treat both alike.
    optimum = {exact.x[static_cast<std::size_t>(plane.p)].value,
               exact.x[static_cast<std::size_t>(plane.q)].value};
    width = std::max(width, optimum.first);
    height = std::max(height, optimum.second);
  }
  for (const TPathPoint& point : points) {
    if (point.at.first >= 0 && point.at.second >= 0 && point.at.first < Far &&
        point.at.second < Far) {
      width = std::max(width, point.at.first);
      height = std::max(height, point.at.second);
    }
  }
  // A zero extent would break the scaling and the logarithm in TickStep. A zero width becomes the
  // height or 1, whichever is larger; a zero height then takes the width.
  if (width <= 0) width = std::max(height, 1.0L);
  if (height <= 0) height = width;
  // A closed region that reaches to 4 gets a width of 5 and, with steps of 1, an axis to 5. An
  // open one gets 6.4 and, with steps of 2, an axis to 8; the extra room shows that it goes on.
  width *= open ? 1.6L : 1.25L;
  height *= open ? 1.6L : 1.25L;
  // Each axis ends at a tick; the ticks stand at round values.
  const long double stepU = TickStep(width);
  const long double stepV = TickStep(height);
  // Rounding up makes the axis end on a whole step. The small subtraction keeps a quotient that
  // should be 5, but came out a hair above, from becoming 6.
  const int ticksU = static_cast<int>(std::ceil(width / stepU - 1E-9L));
  const int ticksV = static_cast<int>(std::ceil(height / stepV - 1E-9L));
  width = ticksU * stepU;
  height = ticksV * stepV;
  constexpr long double Left = 60;
  constexpr long double Top = 20;
  constexpr long double Size = 360;
  // Each axis is scaled by itself to 360 pixels. SVG counts y downwards, so py turns the axis
  // round: v = 0 lies at 380 and v = height at 20, while u runs from 60 to 420. px and py feed the
  // label placer; sx and sy write the same positions as text.
  const auto px = [&](long double u) { return Left + u / width * Size; };
  const auto py = [&](long double v) { return Top + Size - v / height * Size; };
  const auto sx = [&](long double u) { return Coordinate(px(u)); };
  const auto sy = [&](long double v) { return Coordinate(py(v)); };
  // SVG text holds no markup: names as plain "x3", or as written for a converted file (the
  // axis by its variable, the line where a column is 0 by its row or bound).
  const bool named =
      original != nullptr && original->axisNames.size() == n && original->lineNames.size() == n;
  // Written names are escaped here, since the results go into the SVG and into the paragraph above
  // it without another escape. Indices count from 0: without written names, column 2 is x3 and its
  // line is x3 = 0.
  const auto name = [&](int column) {
    return named ? HtmlEscaped(original->axisNames[static_cast<std::size_t>(column)])
                 : "x" + std::to_string(column + 1);
  };
  const auto lineName = [&](int column) {
    return named ? HtmlEscaped(original->lineNames[static_cast<std::size_t>(column)])
                 : name(column) + " = 0";
  };
  const std::string nameU = name(plane.p);
  const std::string nameV = name(plane.q);
  const std::vector<bool> conflict =
      empty ? ConflictingColumns(exact) : std::vector<bool>(n, false);
  const std::string halo = " stroke=\"#fff\" stroke-width=\"3\" paint-order=\"stroke\"";

  std::string svg =
      "<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"560\" height=\"440\" "
      "viewBox=\"0 0 560 440\" role=\"img\" aria-label=\"Zulässiger Bereich\" "
      "style=\"font-family:sans-serif;font-size:12px\">";
  // Clipped a second time, now to the final axes, so that the polygon ends at the picture's border
  // and not at the far corners of the first pass.
  const std::vector<TPoint> region = Region(plane, width, height);
  if (!region.empty()) {
    // An unbounded region is drawn without an edge along the picture's border: it goes on.
    svg += "<polygon class=\"bereich\" fill=\"" + std::string(RegionFill) + "\"" +
           (open ? std::string(" stroke=\"none\"")
                 : " stroke=\"" + std::string(RegionEdge) + "\" stroke-width=\"2\"") +
           " points=\"";
    for (const TPoint& point : region) svg += sx(point.first) + "," + sy(point.second) + " ";
    svg += "\"/>";
  }
  // Axes with ticks; an axis is a sign condition too (u >= 0, v >= 0).
  const auto axisStyle = [&](int column) {
    return conflict[static_cast<std::size_t>(column)]
               ? "stroke=\"" + std::string(ConflictColour) + "\" stroke-width=\"4\""
               : std::string("stroke=\"#111\"");
  };
  // The placer gets the same 560 by 440 as the SVG element. Each line or mark drawn from here on
  // is also registered with it; a shape added without that could be covered by a label.
  TLabelPlacer labels(560, 440);
  svg += "<line " + axisStyle(plane.p) + " x1=\"" + sx(0) + "\" y1=\"" + sy(0) + "\" x2=\"" +
         sx(width) + "\" y2=\"" + sy(0) + "\"/><line " + axisStyle(plane.q) + " x1=\"" + sx(0) +
         "\" y1=\"" + sy(0) + "\" x2=\"" + sx(0) + "\" y2=\"" + sy(height) + "\"/>";
  labels.AddSegment(px(0), py(0), px(width), py(0));
  labels.AddSegment(px(0), py(0), px(0), py(height));
  for (int k = 0; k <= ticksU; ++k) {
    // Multiplying by k, instead of adding the step up, keeps rounding errors from gathering, and
    // the last tick falls on the axis's end.
    const long double u = k * stepU;
    const std::string tick = Tick(u);
    svg += "<line stroke=\"#111\" x1=\"" + sx(u) + "\" y1=\"" + sy(0) + "\" x2=\"" + sx(u) +
           "\" y2=\"" + Coordinate(Top + Size + 5) + "\"/><text text-anchor=\"middle\" x=\"" +
           sx(u) + "\" y=\"" + Coordinate(Top + Size + 18) + "\">" + tick + "</text>";
    labels.AddSegment(px(u), py(0), px(u), Top + Size + 5);
    labels.AddBox(TLabelPlacer::BoxAt({px(u), Top + Size + 18, "middle"}, LabelWidth(tick)));
  }
  for (int k = 0; k <= ticksV; ++k) {
    const long double v = k * stepV;
    const std::string tick = Tick(v);
    svg += "<line stroke=\"#111\" x1=\"" + Coordinate(Left - 5) + "\" y1=\"" + sy(v) + "\" x2=\"" +
           sx(0) + "\" y2=\"" + sy(v) + "\"/><text text-anchor=\"end\" x=\"" +
           Coordinate(Left - 8) + "\" y=\"" + sy(v) + "\" dy=\"4\">" + tick + "</text>";
    labels.AddSegment(Left - 5, py(v), px(0), py(v));
    // The drawing shifts the text by dy = 4, so the box is given the baseline py(v) + 4; the two
    // have to change together.
    labels.AddBox(TLabelPlacer::BoxAt({Left - 8, py(v) + 4, "end"}, LabelWidth(tick)));
  }
  svg += "<text x=\"" + Coordinate(Left + Size + 10) + "\" y=\"" + sy(0) + "\" dy=\"4\">" + nameU +
         "</text><text x=\"" + Coordinate(Left + 6) + "\" y=\"14\">" + nameV + "</text>";
  labels.AddBox(TLabelPlacer::BoxAt({Left + Size + 10, py(0) + 4, "start"}, LabelWidth(nameU)));
  labels.AddBox(TLabelPlacer::BoxAt({Left + 6, 14, "start"}, LabelWidth(nameV)));
  // The labels wait until every line and mark is drawn, then take free places (TLabelPlacer):
  // those of the path's points first, then the optimum's, then the constraint lines'.
  struct TLabel {
    std::vector<TLabelPlacer::TPlace> places;
    std::string text;
    std::string attributes;
  };
  std::vector<TLabel> lineLabels;
  // Each constraint line: where the other variable is 0.
  const auto line = [&](long double hp, long double hq, long double g, const std::string& style,
                        const std::string& label, const std::string& labelColour) {
    std::vector<TPoint> ends;
    // A zero coefficient cannot be divided by, so a line parallel to an axis is met only by the
    // pass that divides by its other coefficient.
    if (hq != 0) {
      for (const long double u : {0.0L, width}) {
        const long double v = (g - hp * u) / hq;
        if (v >= 0 && v <= height) ends.emplace_back(u, v);
      }
    }
    if (hp != 0) {
      for (const long double v : {0.0L, height}) {
        const long double u = (g - hq * v) / hp;
        if (u >= 0 && u <= width) ends.emplace_back(u, v);
      }
    }
    if (ends.size() < 2) return std::string();
    std::string text = "<line " + style + " x1=\"" + sx(ends[0].first) + "\" y1=\"" +
                       sy(ends[0].second) + "\" x2=\"" + sx(ends[1].first) + "\" y2=\"" +
                       sy(ends[1].second) + "\"/>";
    const long double x0 = px(ends[0].first);
    const long double y0 = py(ends[0].second);
    const long double x1 = px(ends[1].first);
    const long double y1 = py(ends[1].second);
    // Registered with or without a label, so the dashed level line keeps labels off itself too.
    labels.AddSegment(x0, y0, x1, y1);
    if (!label.empty()) {
      // Beside the line, from near its second end towards its first.
      TLabel request{{}, label, "fill=\"" + labelColour + "\"" + halo};
      for (const long double gap : {4.0L, 12.0L}) {
        for (int k = 23; k >= 1; --k) {
          const long double t = k / 24.0L;
          const long double x = x0 + t * (x1 - x0);
          const long double y = y0 + t * (y1 - y0);
          for (const auto& [dx, dy, anchor] :
               {std::tuple{gap, -gap - 1, "start"}, std::tuple{-gap, -gap - 1, "end"},
                std::tuple{gap, gap + 12, "start"}, std::tuple{-gap, gap + 12, "end"}}) {
            request.places.push_back({x + dx, y + dy, anchor});
          }
        }
      }
      lineLabels.push_back(std::move(request));
    }
    return text;
  };
  for (std::size_t k = 0; k < plane.g.size(); ++k) {
    // Line k is where the basic variable basic[k] is 0, so its name and conflict flag are looked
    // up by that column and not by k.
    const bool conflicting = conflict[static_cast<std::size_t>(plane.basic[k])];
    svg += line(plane.hp[k], plane.hq[k], plane.g[k],
                conflicting ? "stroke=\"" + std::string(ConflictColour) + "\" stroke-width=\"4\""
                            : std::string("stroke=\"#333\" stroke-width=\"1.5\""),
                lineName(plane.basic[k]), conflicting ? ConflictColour : "#111");
  }
  if (optimal) {
    // The constant that SolvePlane leaves out is the same on both sides of the equation, so the
    // value of cu u + cv v at the optimum is enough to fix the level line. With both slopes 0, z
    // does not vary in the plane and nothing is drawn.
    const long double level = plane.cu * optimum.first + plane.cv * optimum.second;
    svg += line(plane.cu, plane.cv, level,
                "stroke=\"" + std::string(OptimumColour) +
                    "\" stroke-width=\"1.5\" stroke-dasharray=\"6 4\"",
                "", "");
  }
  if (optimal || unbounded) {
    // The direction in which z falls (optimum), or the ray along which it falls without end.
    long double du =
        unbounded ? exact.ray[static_cast<std::size_t>(plane.p)].value / width : -plane.cu / width;
    long double dv = unbounded ? exact.ray[static_cast<std::size_t>(plane.q)].value / height
                               : -plane.cv / height;
    // du and dv are a vector in the plane's units divided by each axis's range; this is its
    // direction on the screen, because both axes take the same number of pixels. With unequal
    // ranges the arrow need not stand at right angles to the dashed line. A zero length draws no
    // arrow and avoids the division.
    const long double length = std::hypot(du, dv);
    if (length > 0) {
      du /= length;
      dv /= length;
      const long double x0 = px(optimum.first);
      const long double y0 = py(optimum.second);
      // The ray runs to the picture's border; the arrow of the optimum is 45 pixels long.
      long double reach = 45;
      if (unbounded) {
        // For a ray that starts at x0 = 240 with du = 0.6, the right border at 420 allows (420 -
        // 240) / 0.6 = 300 pixels; the smallest such limit wins. At least 20 pixels remain, so a
        // ray that starts at the border still shows its arrow.
        reach = 1E6L;
        if (du > 0) reach = std::min(reach, (Left + Size - x0) / du);
        if (du < 0) reach = std::min(reach, (Left - x0) / du);
        if (dv > 0) reach = std::min(reach, (y0 - Top) / dv);
        if (dv < 0) reach = std::min(reach, (y0 - Top - Size) / dv);
        reach = std::max(reach, 20.0L);
      }
      const long double x1 = x0 + reach * du;
      const long double y1 = y0 - reach * dv;
      svg += "<line stroke=\"" + std::string(OptimumColour) + "\" stroke-width=\"" +
             (unbounded ? "3" : "2") + "\" x1=\"" + Coordinate(x0) + "\" y1=\"" + Coordinate(y0) +
             "\" x2=\"" + Coordinate(x1) + "\" y2=\"" + Coordinate(y1) + "\"/>";
      labels.AddSegment(x0, y0, x1, y1);
      labels.AddBox({x1 - 13, y1 - 13, x1 + 13, y1 + 13});  // the arrowhead
      // The arrowhead.
      const long double backX = x1 - 12 * du;
      const long double backY = y1 + 12 * dv;
      svg += "<polygon fill=\"" + std::string(OptimumColour) + "\" points=\"" + Coordinate(x1) +
             "," + Coordinate(y1) + " " + Coordinate(backX - 5 * dv) + "," +
             Coordinate(backY - 5 * du) + " " + Coordinate(backX + 5 * dv) + "," +
             Coordinate(backY + 5 * du) + "\"/>";
    }
  }
  // The path: phase 2's vertices joined in order, phase 1's points where they lie in the plane.
  const auto visible = [&](const TPoint& at) {
    return at.first >= 0 && at.second >= 0 && at.first <= width && at.second <= height;
  };
  std::string route;
  std::optional<std::pair<long double, long double>> previous;
  for (const TPathPoint& point : points) {
    // A skipped point does not break the route: previous stays as it was, and the next visible
    // vertex is joined to the last one drawn, in the polyline and in the placer alike.
    if (point.phase1 || !visible(point.at)) continue;
    route += sx(point.at.first) + "," + sy(point.at.second) + " ";
    const std::pair<long double, long double> at{px(point.at.first), py(point.at.second)};
    if (previous) labels.AddSegment(previous->first, previous->second, at.first, at.second);
    previous = at;
  }
  if (!route.empty()) {
    svg += "<polyline class=\"pfad\" fill=\"none\" stroke=\"" + std::string(PathColour) +
           "\" stroke-width=\"3\" points=\"" + route + "\"/>";
  }
  std::vector<TLabel> markLabels;
  // Places around a mark at (x, y), nearest first: at growing distances, in every direction
  // (above left first), the text on the side away from the mark.
  const auto around = [](long double x, long double y, long double gap) {
    std::vector<TLabelPlacer::TPlace> places;
    // Builds 80 candidates, with all 16 directions at one distance before the next distance. For a
    // mark at (100, 100) with gap 9 the first one, at 135 degrees, is anchored near x = 93.6 by
    // its end and has its baseline near y = 89.6, so the text extends up and to the left.
    for (const long double reach : {0.0L, 8.0L, 18.0L, 30.0L, 45.0L}) {
      for (const int degrees :
           {135, 45, 225, 315, 90, 270, 180, 0, 120, 60, 240, 300, 150, 30, 210, 330}) {
        const long double angle = degrees * 3.14159265358979323846L / 180;
        const long double cx = x + (gap + reach) * std::cos(angle);
        const long double cy = y - (gap + reach) * std::sin(angle);
        const long double up = std::sin(angle);
        const long double right = std::cos(angle);
        // Of the listed angles only 90 and 270 come out centred, and only 0 and 180 keep the text
        // level with the mark; the limit of 0.25 keeps rounding in the cosine or sine from tipping
        // these cases.
        const char* anchor = right > 0.25L ? "start" : right < -0.25L ? "end" : "middle";
        const long double baseline = up > 0.25L ? cy - 4 : up < -0.25L ? cy + 12 : cy + 4;
        places.push_back({cx, baseline, anchor});
      }
    }
    return places;
  };
  for (const TPathPoint& point : points) {
    if (!visible(point.at)) continue;
    svg += "<circle r=\"5\" cx=\"" + sx(point.at.first) + "\" cy=\"" + sy(point.at.second) + "\" " +
           (point.phase1
                ? "fill=\"#fff\" stroke=\"" + std::string(PathColour) + "\" stroke-width=\"2\""
                : "fill=\"" + std::string(PathColour) + "\"") +
           "/>";
    const long double x = px(point.at.first);
    const long double y = py(point.at.second);
    labels.AddBox({x - 7, y - 7, x + 7, y + 7});
    markLabels.push_back(
        {around(x, y, 9), point.label,
         "fill=\"" + std::string(PathColour) + "\"" + halo + " font-weight=\"bold\""});
  }
  if (optimal) {
    // Drawn after the path and larger than its dots, so the optimum stays visible when the last
    // vertex lies on the same spot; that vertex still has its own label queued.
    svg += "<circle fill=\"" + std::string(OptimumColour) + "\" stroke=\"#111\" r=\"7\" cx=\"" +
           sx(optimum.first) + "\" cy=\"" + sy(optimum.second) + "\"/>";
    const long double x = px(optimum.first);
    const long double y = py(optimum.second);
    labels.AddBox({x - 9, y - 9, x + 9, y + 9});
    markLabels.push_back(
        {around(x, y, 10), "Optimum",
         "fill=\"" + std::string(OptimumColour) + "\"" + halo + " font-weight=\"bold\""});
  }
  // A label for which no place is free is named below the picture instead.
  std::string unplaced;
  for (const std::vector<TLabel>* group : {&markLabels, &lineLabels}) {
    for (const TLabel& label : *group) {
      const std::optional<TLabelPlacer::TPlace> place = labels.Place(label.places, label.text);
      if (!place) {
        unplaced += (unplaced.empty() ? "" : ", ") + label.text;
        continue;
      }
      // The text goes in unchanged because it was escaped, or made of digits and fixed words, when
      // the label was built; position and anchor are those whose box was found free.
      svg += "<text " + label.attributes + " x=\"" + Coordinate(place->x) + "\" y=\"" +
             Coordinate(place->y) + "\" text-anchor=\"" + place->anchor + "\">" + label.text +
             "</text>";
    }
  }
  svg += "</svg>";
  const int columns = static_cast<int>(n);
  std::string html = "<section><h2>Zulässiger Bereich</h2><p>In der Ebene von " +
                     Var(plane.p + 1, columns) + (named ? " (" + nameU + ")" : "") + " und " +
                     Var(plane.q + 1, columns) + (named ? " (" + nameV + ")" : "") +
                     " (die übrigen Variablen aus den Gleichungen bestimmt): der zulässige "
                     "Bereich (blau) und jede Nebenbedingung als Gerade, auf der ihre Variable 0 "
                     "ist";
  if (!points.empty()) {
    html +=
        "; der Weg des Verfahrens (violett): die Ecken der Phase 2, in ihrer Reihenfolge "
        "numeriert, und die Punkte der Phase 1, die schon in der Ebene liegen (P1.k, "
        "hohl)";
  }
  if (optimal) {
    html +=
        "; das Optimum (rot), die Richtung, in der z fällt (Pfeil), und die Höhenlinie "
        "des optimalen Werts (gestrichelt)";
  }
  html += ".";
  // These are separate findings: unbounded speaks of z along the exact ray, open of the region's
  // shape. A region without bound that still has an optimum therefore gets the second sentence.
  if (unbounded) {
    html +=
        " Der Bereich ist unbeschränkt; der rote Strahl zeigt vom Punkt x aus in die "
        "Richtung r des Nachweises, längs der z ohne Grenze fällt.";
  } else if (open) {
    html += " Der Bereich ist unbeschränkt und hier nur im Ausschnitt gezeichnet.";
  }
  // region is what could be drawn, while the flag empty is the exact verdict; the contradicting
  // conditions are named only when both agree.
  if (region.empty()) {
    html += " Der Bereich ist leer.";
    if (empty) {
      std::string names;
      for (std::size_t j = 0; j < n; ++j) {
        if (conflict[j])
          names += (names.empty() ? "" : ", ") + Var(static_cast<int>(j) + 1, columns);
      }
      if (!names.empty()) {
        html += " Die Bedingungen " + names +
                " \u2265 0 (orange hervorgehoben) widersprechen einander: mit dem "
                "Farkas-Vektor y müsste die Summe der Terme (\u2212A<sup>T</sup>y)<sub>j</sub>"
                "\u00b7x<sub>j</sub> über diese Variablen gleich \u2212b\u00b7y &lt; 0 sein, "
                "obwohl jeder Term nicht negativ ist.";
      }
    }
  }
  if (!unplaced.empty()) {
    html += " Im Bild fand sich kein freier Platz für die Beschriftungen " + unplaced + ".";
  }
  return html + "</p>" + svg + "</section>";
}

// --- The path ------------------------------------------------------------------------------

// The most table cells that the iterations' sections write; later iterations stand in the
// overview only, so that the page of a large problem stays a readable size.
constexpr std::size_t PathCellBudget = 20000;
// The run log is shown as written only up to this size.
constexpr std::size_t MostLogBytes = 100000;

// The equations (1-based, as read) that phase 1's walk kept, from its drops (which number the
// equations as they stand at that moment).
std::vector<int> KeptEquations(const TRunPath& path) {
  // Each drop shifts the later equations forward, so the steps must be replayed in order. With
  // three equations and two drops that both say 1, the list goes from 1, 2, 3 to 2, 3 and then to
  // 3 alone. A number outside the current list is ignored.
  std::vector<int> kept;
  for (int i = 1; i <= path.m; ++i) kept.push_back(i);
  for (const TWalkStep& step : path.walk) {
    if (step.kind != TWalkKind::Dropped) continue;
    const int e = step.number;
    if (e >= 1 && static_cast<std::size_t>(e) <= kept.size()) {
      kept.erase(kept.begin() + (e - 1));
    }
  }
  return kept;
}

// The ratio test of `entering` at an iteration's basis, in long double from the problem as
// read (phase 1: rows of a negative b(i) negated, with the artificial columns): per basis row
// the ratio B^-1 b / (B^-1 a) where the divisor exceeds the run's tolerance, else nothing.
// Empty when the basis does not fit or is singular.
std::vector<std::pair<bool, long double>> FloatRatios(const TExactRanging& r, const TRunPath& path,
                                                      const TPathIteration& iteration,
                                                      int entering) {
  const int n = static_cast<int>(r.c.size());
  const int mAll = static_cast<int>(r.b.size());
  std::vector<int> rows;
  // Phase 1 works on all equations, phase 2 only on those that survived the walk. The basis must
  // have one column per row chosen here; a mismatch below returns no ratios instead of solving a
  // system that does not fit.
  if (iteration.phase == 1) {
    for (int i = 1; i <= mAll; ++i) rows.push_back(i);
  } else {
    rows = KeptEquations(path);
  }
  const std::size_t m = rows.size();
  const int columns = iteration.phase == 1 ? n + mAll : n;
  if (m == 0 || iteration.basis.size() != m || entering < 1 || entering > columns ||
      r.A.size() != static_cast<std::size_t>(mAll)) {
    return {};
  }
  // The entry of column j (1-based) in equation i (1-based), of the phase's system.
  const auto entry = [&](int i, int j) -> long double {
    // Column n + i is the unit vector of equation i: with n = 3, column 5 is 1 in equation 2 and 0
    // elsewhere. For -x1 + x2 = -2, phase 1 works with x1 - x2 = 2, so the right side has to be
    // negated below under the same condition as the coefficients here.
    const auto row = static_cast<std::size_t>(i - 1);
    const long double sign = iteration.phase == 1 && r.b[row].value < 0 ? -1 : 1;
    if (j <= n) return sign * r.A[row][static_cast<std::size_t>(j - 1)].value;
    return j - n == i ? 1 : 0;
  };
  std::vector<std::vector<long double>> w(m, std::vector<long double>(m + 2));
  for (std::size_t i = 0; i < m; ++i) {
    for (std::size_t k = 0; k < m; ++k) {
      if (iteration.basis[k] < 1 || iteration.basis[k] > columns) return {};
      w[i][k] = entry(rows[i], iteration.basis[k]);
    }
    w[i][m] = entry(rows[i], entering);
    const auto row = static_cast<std::size_t>(rows[i] - 1);
    w[i][m + 1] = (iteration.phase == 1 && r.b[row].value < 0 ? -1 : 1) * r.b[row].value;
  }
  // The elimination swaps rows but not columns, so afterwards row k belongs to basis[k] and the
  // ratios come out in the basis's order, on which DecimalRatios relies.
  for (std::size_t k = 0; k < m; ++k) {
    std::size_t pivot = k;
    for (std::size_t i = k + 1; i < m; ++i) {
      if (std::fabs(w[i][k]) > std::fabs(w[pivot][k])) pivot = i;
    }
    if (w[pivot][k] == 0) return {};
    std::swap(w[pivot], w[k]);
    for (std::size_t i = 0; i < m; ++i) {
      if (i == k || w[i][k] == 0) continue;
      const long double factor = w[i][k] / w[k][k];
      for (std::size_t l = k; l < m + 2; ++l) w[i][l] -= factor * w[k][l];
    }
  }
  std::vector<std::pair<bool, long double>> ratios;
  for (std::size_t k = 0; k < m; ++k) {
    // The pivots were not scaled to 1, so both columns are divided by w[k][k] first. An entry of 2
    // with a value of 6 gives the ratio 3. An entry that is negative, zero or within the tolerance
    // gets the flag false, which keeps its placeholder 0 from being printed.
    const long double y = w[k][m] / w[k][k];
    const long double value = w[k][m + 1] / w[k][k];
    ratios.emplace_back(y > 1E-11L, y > 1E-11L ? value / y : 0);
  }
  return ratios;
}

// A list of "name = value" items that wraps at the page's edge, the values as the run log
// writes them.
std::string ValueList(const char* label, const char* separator, const std::vector<int>& columns,
                      const std::vector<TReal>& values, int n) {
  std::string html = "<p class=\"liste\"><b>" + std::string(label) + ":</b> ";
  // The list of columns leads; where no value goes with a column, a question mark is shown instead
  // of reading past the end.
  for (std::size_t k = 0; k < columns.size(); ++k) {
    html += "<span>" + Var(columns[k], n) + separator +
            (k < values.size() ? Num(LogValueText(values[k])) : std::string("?")) + "</span> ";
  }
  return html + "</p>";
}

// The tableau of one iteration in fractions, the pivot element marked, with the ratio test.
std::string IterationTableau(const TExactTableau& tableau, const TPathIteration& iteration,
                             int entering, int n, std::size_t& cells) {
  if (!tableau.valid || tableau.rows.empty()) {
    return "<p>Zu dieser Basis gibt es kein exaktes Tableau: ihre Spalten bilden exakt keine "
           "Basis des Gleichungssystems dieser Phase.</p>";
  }
  const std::size_t columns = tableau.rows[0].size();
  // The leaving row: the exchange's, else none.
  std::size_t pivotRow = tableau.rows.size();
  // pivotRow starts one past the last row, which matches no k. An iteration without an exchange
  // thus has neither a pivot cell nor a smallest ratio marked, even if entering names the column
  // of a ray.
  for (std::size_t k = 0; k < iteration.basis.size(); ++k) {
    if (iteration.leaving != 0 && iteration.basis[k] == iteration.leaving) pivotRow = k;
  }
  const bool ratios = !tableau.ratios.empty();
  std::string html = "<div class=\"breit\"><table class=\"tableau\"><tr><th class=\"l\">Basis</th>";
  for (std::size_t j = 1; j <= columns; ++j) html += "<th>" + Var(static_cast<int>(j), n) + "</th>";
  html += "<th>B<sup>\u22121</sup>b</th>";
  if (ratios) html += "<th>Quotient</th>";
  html += "</tr>";
  for (std::size_t k = 0; k < tableau.rows.size(); ++k) {
    html += "<tr><td class=\"l\">" +
            (k < iteration.basis.size() ? Var(iteration.basis[k], n) : std::string()) + "</td>";
    for (std::size_t j = 0; j < columns; ++j) {
      const bool pivot = k == pivotRow && static_cast<int>(j) + 1 == entering;
      html += (pivot ? "<td class=\"pivot\">" : "<td>") + Num(tableau.rows[k][j].text) + "</td>";
    }
    html += "<td>" + Num(tableau.values[k].text) + "</td>";
    if (ratios) {
      // rows, values and ratios run in parallel, one entry per basis row; a row whose ratio text
      // is empty gets a dash.
      const std::string& ratio = tableau.ratios[k].text;
      html += k == pivotRow
                  ? "<td class=\"min\">" + Num(ratio) + "</td>"
                  : "<td>" + (ratio.empty() ? std::string("\u2013") : Num(ratio)) + "</td>";
    }
    html += "</tr>";
  }
  html += "<tr class=\"d\"><td class=\"l\">d</td>";
  for (const TExactValue& value : tableau.reducedCosts) html += "<td>" + Num(value.text) + "</td>";
  html += "<td>z = " + Num(tableau.objective.text) + "</td>";
  if (ratios) html += "<td></td>";
  // Counts each row and the row of reduced costs at full width: the columns plus label, value and
  // ratio. Three rows and five columns add 4 times 8, or 32, whether or not the ratios are shown.
  cells += (tableau.rows.size() + 1) * (columns + 3);
  return html + "</tr></table></div>";
}

// The ratio test in decimals, for a problem too large for its tableau in fractions.
std::string DecimalRatios(const std::vector<std::pair<bool, long double>>& ratios,
                          const TPathIteration& iteration, int n, std::size_t& cells) {
  std::string html = "<p class=\"liste\"><b>Quotienten (gerundet):</b> ";
  bool any = false;
  for (std::size_t k = 0; k < ratios.size() && k < iteration.basis.size(); ++k) {
    // Rows that FloatRatios flagged as setting no limit are left out. The mark below follows the
    // run's recorded exchange and not the smallest number in this list, so rounding here cannot
    // make the page contradict the run.
    if (!ratios[k].first) continue;
    any = true;
    const bool leaving = iteration.basis[k] == iteration.leaving;
    html += std::string(leaving ? "<span class=\"min\">" : "<span>") + Var(iteration.basis[k], n) +
            ": " + Decimal(ratios[k].second) + "</span> ";
    ++cells;
  }
  if (!any) html += "keiner (keine Zeile mit positivem Eintrag in der Spalte)";
  return html + "</p>";
}

// The walk over the artificial variables left in the basis after phase 1, as the run log shows it.
std::string WalkLines(const TRunPath& path) {
  std::string html = "<p>Nach Phase 1:</p><pre>";
  for (const TWalkStep& step : path.walk) html += HtmlEscaped(WalkLine(step)) + "\n";
  return html + "</pre>";
}

// The run's path, and the run log as written. Without the log's text (none was written) the
// path is shown alone; without either, nothing.
std::string PathSection(const TReportInput& input, const TRunPath& path) {
  if (path.iterations.empty() && input.runLog.empty()) return "";
  const TExactReply* exact = input.exact;
  const int n = path.n;
  // Exact tableaux are looked up by the iteration's index, hence the equal lengths. haveProblem
  // asks only for the coefficients, which are enough for the decimal ratio test when there are no
  // tableaux.
  const bool tableaux = exact != nullptr && !path.iterations.empty() &&
                        exact->iterations.size() == path.iterations.size();
  const bool haveProblem =
      exact != nullptr && exact->ranging.c.size() == static_cast<std::size_t>(n) && n > 0;
  std::string html =
      "<section><h2>Verlauf</h2><p>Die Iterationen beider Phasen, wie das Protokoll des Laufs "
      "sie zeigt (Werte gerundet wie dort): Basis und Werte, Nichtbasis und reduzierte Kosten, "
      "der Tausch und der Zielfunktionswert; dazu der Quotiententest der eintretenden Spalte "
      "und das Tableau B<sup>\u22121</sup>A | B<sup>\u22121</sup>b zur Basis der Iteration mit "
      "der Zeile der reduzierten Kosten d, das Pivotelement markiert. In Phase 1 sind "
      "a<sub>i</sub> die künstlichen Variablen (Kosten 1), und die Zeilen mit negativer "
      "rechter Seite sind mit \u22121 multipliziert.</p>";
  if (path.iterations.empty()) {
    html += "<p>Das Protokoll enthält keine Iteration.</p>";
  } else {
    html +=
        "<div class=\"breit\"><table><tr><th>Nr.</th><th>Phase</th><th>z</th>"
        "<th>verlässt</th><th>tritt ein</th></tr>";
    for (std::size_t k = 0; k < path.iterations.size(); ++k) {
      const TPathIteration& it = path.iterations[k];
      html += "<tr><td>" + std::to_string(k + 1) + "</td><td>" + std::to_string(it.phase) +
              "</td><td>" + Num(LogObjectiveText(it.objective)) + "</td><td>" +
              (it.leaving != 0 ? Var(it.leaving, n) : std::string("\u2013")) + "</td><td>" +
              (it.entering != 0 ? Var(it.entering, n) : std::string("\u2013")) + "</td></tr>";
    }
    html += "</table></div>";
    if (!tableaux && !TableauxInFractions(path.m, path.n)) {
      html += "<p>Mit " + std::to_string(path.m) + " Gleichungen und " + std::to_string(path.n) +
              " Variablen sind die Tableaux der Iterationen zu groß, um sie zu zeigen; der "
              "Quotiententest steht in Dezimalzahlen da.</p>";
    }
  }
  std::size_t cells = 0;
  int inPhase = 0;
  int lastPhase = 0;
  for (std::size_t k = 0; k < path.iterations.size(); ++k) {
    const TPathIteration& it = path.iterations[k];
    // Tested before an iteration and not within it, so each section shown is whole and cells may
    // pass the limit by what one iteration adds.
    if (cells > PathCellBudget) {
      html += "<p class=\"hinweis\">Die Iterationen ab Nr. " + std::to_string(k + 1) +
              " stehen hier nur in der Übersicht oben; das Protokoll enthält sie ganz.</p>";
      break;
    }
    // At the change from phase 1 to phase 2 the walk is inserted where it took place, and the
    // number within the phase starts again. lastPhase begins at 0, so the first iteration comes
    // through here too, but without a walk.
    if (it.phase != lastPhase) {
      if (lastPhase == 1 && !path.walk.empty()) html += WalkLines(path);
      inPhase = 0;
      lastPhase = it.phase;
    }
    ++inPhase;
    const int entering = EnteringColumn(it);
    html += "<section class=\"schritt\"><h3>Phase " + std::to_string(it.phase) + ", Iteration " +
            std::to_string(inPhase) + " (Nr. " + std::to_string(k + 1) + ")</h3>";
    html += ValueList("Basis und Werte", " = ", it.basis, it.values, n);
    html += ValueList("Nichtbasis und reduzierte Kosten", ": ", it.nonbasis, it.reducedCosts, n);
    cells += it.basis.size() + it.nonbasis.size();
    html += "<p>Zielfunktionswert z = " + Num(LogObjectiveText(it.objective)) + ". ";
    // Three cases: a recorded exchange, a column that could enter but that no row limits (entering
    // then comes from the ray), or neither, which is the phase's optimum. leaving is tested first
    // because entering is nonzero in the first two.
    if (it.leaving != 0) {
      html += Var(it.entering, n) + " tritt in die Basis ein (kleinste reduzierte Kosten), " +
              Var(it.leaving, n) + " verlässt sie (kleinster Quotient).</p>";
    } else if (entering != 0) {
      html += Var(entering, n) +
              " hätte negative reduzierte Kosten, aber keine Zeile begrenzt ihren Anstieg: die "
              "Zielfunktion ist nach unten unbeschränkt.</p>";
    } else {
      html += "Keine reduzierten Kosten sind negativ: die Basis ist optimal" +
              std::string(it.phase == 1 ? " für Phase 1" : "") + ".</p>";
    }
    if (tableaux) {
      html += IterationTableau(exact->iterations[k], it, entering, n, cells);
    } else if (haveProblem && entering != 0) {
      html += DecimalRatios(FloatRatios(exact->ranging, path, it, entering), it, n, cells);
    }
    html += "</section>";
  }
  if (lastPhase == 1 && !path.walk.empty() && cells <= PathCellBudget) html += WalkLines(path);
  // A log above the limit is left out whole instead of being cut, so what stands under this
  // heading is the complete text.
  if (!input.runLog.empty() && input.runLog.size() <= MostLogBytes) {
    html += "<details><summary>Das Protokoll des Laufs</summary><pre>" + HtmlEscaped(input.runLog) +
            "</pre></details>";
  }
  return html + "</section>";
}

// Names what the run itself reported, not the exact solver's verdict; where the two differ,
// ResultSection says so further down the page.
const char* OutcomeTitle(const TReportInput& input) {
  switch (input.runOutcome) {
    case TRunOutcome::Optimal:
      return "Optimum";
    case TRunOutcome::Infeasible:
      return "zulässiger Bereich leer";
    case TRunOutcome::Unbounded:
      return "Zielfunktion unbeschränkt";
    case TRunOutcome::Error:
      break;
  }
  return "Fehler";
}

// The length of the valid UTF-8 sequence at the start of `text`, or 0.
std::size_t Utf8SequenceLength(std::string_view text) {
  // Reads the first byte without a test, so the text must not be empty; the loop condition in
  // ValidUtf8 ensures that. Some lead bytes narrow the range of the second: E0 80 80 is refused
  // because 80 lies below A0, while F0 9F 98 80 passes as four bytes. A sequence cut off by the
  // end of the text yields 0 as well.
  const auto lead = static_cast<unsigned char>(text[0]);
  std::size_t length = 0;
  unsigned char low = 0x80;  // the bounds of the second byte
  unsigned char high = 0xBF;
  if (lead < 0x80) return 1;
  if (lead >= 0xC2 && lead <= 0xDF) {
    length = 2;
  } else if (lead >= 0xE0 && lead <= 0xEF) {
    length = 3;
    if (lead == 0xE0) low = 0xA0;   // no overlong form
    if (lead == 0xED) high = 0x9F;  // no surrogate
  } else if (lead >= 0xF0 && lead <= 0xF4) {
    length = 4;
    if (lead == 0xF0) low = 0x90;
    if (lead == 0xF4) high = 0x8F;  // nothing beyond U+10FFFF
  } else {
    return 0;
  }
  if (text.size() < length) return 0;
  for (std::size_t k = 1; k < length; ++k) {
    const auto next = static_cast<unsigned char>(text[k]);
    if (next < (k == 1 ? low : 0x80) || next > (k == 1 ? high : 0xBF)) return 0;
  }
  return length;
}

}  // namespace

// Copies valid sequences whole and replaces a byte that starts none by U+FFFD, advancing by that
// one byte. A three-byte character cut after E2 82 thus becomes two replacement characters, and
// copying resumes at the next valid sequence.
std::string ValidUtf8(std::string_view text) {
  std::string valid;
  while (!text.empty()) {
    const std::size_t length = Utf8SequenceLength(text);
    if (length == 0) {
      valid += "\xEF\xBF\xBD";  // U+FFFD
      text.remove_prefix(1);
    } else {
      valid += text.substr(0, length);
      text.remove_prefix(length);
    }
  }
  return valid;
}

// Each character of the input is looked at once, so the ampersand of a replacement is not escaped
// again within a call; a second call on the result would do that, so text must pass through here
// just once. Both quote marks are covered, which makes the result fit inside an attribute too.
// Bytes of multi-byte characters pass unchanged.
std::string HtmlEscaped(std::string_view text) {
  std::string escaped;
  for (const char ch : text) {
    switch (ch) {
      case '&':
        escaped += "&amp;";
        break;
      case '<':
        escaped += "&lt;";
        break;
      case '>':
        escaped += "&gt;";
        break;
      case '"':
        escaped += "&quot;";
        break;
      case '\'':
        escaped += "&#39;";
        break;
      default:
        escaped += ch;
    }
  }
  return escaped;
}

std::string ReportHtml(const TReportInput& input) {
  const std::string name = HtmlEscaped(input.fileName);
  std::string html = "<!DOCTYPE html>\n<html lang=\"de\"><head><meta charset=\"utf-8\"><title>" +
                     name + " \u2013 Bericht</title><style>" + Style + "</style></head><body>";
  html += "<h1>Bericht zu " + name + "</h1><p>Ergebnis des Laufs: " + OutcomeTitle(input) + "</p>";
  const TExactReply* exact = input.exact;
  // Stands in for a missing path so that the sections can take a reference. It has no iterations,
  // so the picture gets no route and PathSection shows at most the run log.
  static const TRunPath NoPath;
  const TRunPath& path = input.path != nullptr ? *input.path : NoPath;
  const bool haveProblem = exact != nullptr && !exact->ranging.c.empty();
  if (input.original != nullptr) html += OriginalSection(*input.original);
  if (haveProblem) html += ProblemSection(exact->ranging, input.original != nullptr);
  html += ResultSection(input);
  // The ranging in the file's own names takes the place of the standard form's, and the final
  // tableau is then left out as well.
  if (input.original != nullptr && input.original->ranging.present) {
    html += OriginalSensitivitySection(input.original->ranging);
  } else if (exact != nullptr && exact->ranging.present) {
    html += SensitivitySection(exact->ranging);
    html += TableauSection(*exact);
  }
  // PictureSection dereferences the reply, so haveProblem has to be tested first; PathSection
  // takes the whole input and tests the reply itself.
  if (haveProblem) html += PictureSection(*exact, path, input.original);
  html += PathSection(input, path);
  return html + "</body></html>\n";
}
