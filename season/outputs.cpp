/*
 * Renders a season table in four forms: aligned terminal text, JSON, CSV with a UTF-8 byte-order
 * mark, and a self-contained HTML page. All of them read the same SeasonTable, whose standings
 * each carry one RoundResult per round, indexed like t.rounds. CellText and MovementText are
 * shared by the text and CSV forms, and the to_json overloads feed JsonText through ordered_json,
 * which keeps keys in the order they were first set. Nothing is kept between calls.
 */
#include "season/outputs.h"

#include <nlohmann/json.hpp>

#include <algorithm>
#include <cstdio>
#include <cstdlib>

#include "batch/terminal.h"
#include "platform/codepage.h"
#include "platform/web_text.h"

namespace season {

using ojson = nlohmann::ordered_json;

namespace {

// Characters, as a terminal advances over them (one per UTF-8 sequence).
std::size_t Width(const std::string& utf8) {
  // Counts every byte that is not a UTF-8 continuation byte (10xxxxxx), so an "é" written in two
  // bytes counts as 1.
  return static_cast<std::size_t>(std::count_if(utf8.begin(), utf8.end(), [](char c) {
    return (static_cast<unsigned char>(c) & 0xC0) != 0x80;
  }));
}

std::string PadRight(const std::string& s, std::size_t width) {
  const std::size_t w = Width(s);
  // Padding only widens: text already at or past the width is returned whole, never cut.
  return w >= width ? s : s + std::string(width - w, ' ');
}

std::string PadLeft(const std::string& s, std::size_t width) {
  const std::size_t w = Width(s);
  return w >= width ? s : std::string(width - w, ' ') + s;
}

std::string RoundsWord(std::size_t n) { return std::to_string(n) + (n == 1 ? " round" : " rounds"); }

std::string Title(const SeasonTable& t) { return "Standings after " + RoundsWord(t.rounds.size()); }

// The file name as UTF-8 whatever its bytes.
std::string FileText(const std::string& path) { return platform::NameUtf8(path); }

const char* MovementCode(Movement m) {
  switch (m) {
    case Movement::kUp: return "up";
    case Movement::kDown: return "down";
    case Movement::kSame: return "same";
    case Movement::kNew: break;
  }
  // kNew, and any value outside the four named ones, yields "new".
  return "new";
}

}  // namespace

void to_json(ojson& j, const RoundInfo& r) {
  j = ojson{{"name", r.name}, {"date", r.date}, {"file", FileText(r.file)},
            {"rankedEntries", r.rankedEntries}};
}

void to_json(ojson& j, const RoundResult& r) {
  // Every key is written even when it has no value, with absent optionals as null, so each round
  // object has the same keys in the same order; "penalty" is set to null first and keeps that
  // place when it is replaced below.
  j = ojson::object();
  j["drove"] = r.drove;
  j["points"] = r.points;
  j["dropped"] = r.dropped;
  j["rank"] = r.rank ? ojson(*r.rank) : ojson(nullptr);
  j["penalty"] = nullptr;
  if (r.penalty) {
    j["penalty"] = {{"time", r.penalty->time ? ojson(*r.penalty->time) : ojson(nullptr)},
                    {"press", r.penalty->press ? ojson(*r.penalty->press) : ojson(nullptr)}};
  }
  j["warning"] = r.warning ? ojson(*r.warning) : ojson(nullptr);
  // The ghost driver's spelling and the entry folder are given only for a round the driver drove;
  // otherwise they are null.
  j["ghostDriver"] = r.drove ? ojson(r.spelling) : ojson(nullptr);
  j["folder"] = r.drove ? ojson(r.folder) : ojson(nullptr);
}

void to_json(ojson& j, const Standing& s) {
  j = ojson::object();
  j["position"] = s.position;
  j["driver"] = s.name;
  j["total"] = s.total;
  j["movement"] = MovementCode(s.movement);
  j["previousPosition"] = s.previousPosition ? ojson(*s.previousPosition) : ojson(nullptr);
  // Converted element by element through the RoundResult overload above.
  j["rounds"] = s.results;
}

void to_json(ojson& j, const PointsRules& r) {
  ojson aliases = ojson::object();
  // The aliases become one object keyed by the other spelling; a spelling that appears twice keeps
  // the last name assigned to it.
  for (const auto& [other, name] : r.aliases) aliases[other] = name;
  j = ojson{{"points", r.points}, {"dropWorst", r.dropWorst}, {"noPointsFor", r.noPointsFor},
            {"aliases", aliases}};
}

std::string CellText(const RoundResult& r) {
  const std::string points = r.drove ? std::to_string(r.points) : "-";
  // A missed round shows "-"; a dropped round is bracketed, e.g. 7 dropped gives "[7]" and a
  // dropped missed round gives "[-]".
  return r.dropped ? "[" + points + "]" : points;
}

std::string MovementText(const Standing& s) {
  // The distance moved, without sign, or 0 when there is no previous position; e.g. a move from
  // 5th to 2nd gives "up 3".
  const int by = s.previousPosition ? std::abs(*s.previousPosition - s.position) : 0;
  switch (s.movement) {
    case Movement::kUp: return "up " + std::to_string(by);
    case Movement::kDown: return "down " + std::to_string(by);
    case Movement::kSame: return "=";
    case Movement::kNew: break;
  }
  return "new";
}

std::string TextTable(const SeasonTable& t) {
  const std::size_t rounds = t.rounds.size();
  std::vector<std::vector<std::string>> rows;
  std::vector<std::string> head = {"Pos", "Driver", "Total"};
  for (std::size_t i = 0; i < rounds; ++i) head.push_back("R" + std::to_string(i + 1));
  head.push_back("Move");
  rows.push_back(head);
  for (const Standing& s : t.standings) {
    std::vector<std::string> row = {std::to_string(s.position), TerminalText(s.name),
                                    std::to_string(s.total)};
    for (const RoundResult& r : s.results) row.push_back(CellText(r));
    row.push_back(MovementText(s));
    rows.push_back(row);
  }
  // Each column is as wide as its widest cell, measured in terminal characters, over the heading
  // row and every standing.
  std::vector<std::size_t> widths(head.size(), 0);
  for (const auto& row : rows) {
    for (std::size_t c = 0; c < row.size(); ++c) widths[c] = std::max(widths[c], Width(row[c]));
  }
  std::string out = Title(t) + "\n\n";
  // Columns are joined by two spaces; with two rounds they are Pos, Driver, Total, R1, R2, Move,
  // so index 1 and the last column are left-aligned text and the rest are right-aligned numbers.
  for (const auto& row : rows) {
    std::string line;
    for (std::size_t c = 0; c < row.size(); ++c) {
      if (c > 0) line += "  ";
      // The driver and the movement read from the left, numbers from the right.
      line += c == 1 || c + 1 == row.size() ? PadRight(row[c], widths[c]) : PadLeft(row[c], widths[c]);
    }
    while (!line.empty() && line.back() == ' ') line.pop_back();
    out += line + "\n";
  }
  out += "\n";
  std::size_t nameWidth = 0;
  // The round key below the table: each label is padded to 4 ("R1  ") and each name to the longest
  // name, so the dates line up.
  for (const RoundInfo& r : t.rounds) nameWidth = std::max(nameWidth, Width(TerminalText(r.name)));
  for (std::size_t i = 0; i < rounds; ++i) {
    const RoundInfo& r = t.rounds[i];
    out += PadRight("R" + std::to_string(i + 1), 4) + PadRight(TerminalText(r.name), nameWidth) +
           "  " + TerminalText(r.date) + "\n";
  }
  out += "[n]: a dropped round; -: a missed round\n";
  return out;
}

std::string JsonText(const SeasonTable& t, const PointsRules& rules) {
  ojson j = ojson::object();
  j["title"] = Title(t);
  j["rules"] = rules;
  j["rounds"] = ojson::array();
  for (std::size_t i = 0; i < t.rounds.size(); ++i) {
    ojson r = {{"round", i + 1}};
    // "round" is set first and update appends the RoundInfo keys after it, so each round object
    // opens with its number.
    r.update(ojson(t.rounds[i]));
    j["rounds"].push_back(r);
  }
  j["standings"] = t.standings;
  // Each standing's round results are rebuilt the same way, so "round" comes before the
  // RoundResult keys; the numbers run 1, 2, ... in the order of s.results.
  for (ojson& s : j["standings"]) {
    std::size_t i = 0;
    for (ojson& r : s["rounds"]) {
      ojson numbered = {{"round", ++i}};
      numbered.update(r);
      r = numbered;
    }
  }
  // Indented by two spaces, with non-ASCII text kept as UTF-8 rather than escaped, and invalid
  // UTF-8 replaced by U+FFFD instead of throwing.
  return j.dump(2, ' ', false, ojson::error_handler_t::replace) + "\n";
}

std::string CsvText(const SeasonTable& t) {
  // The byte-order mark comes first so that spreadsheet programs read the file as UTF-8; names are
  // written as given, with CsvRecord quoting them where needed and ending each record in CR LF.
  std::string out(platform::kUtf8Bom);
  std::vector<std::string> head = {"Position", "Driver", "Total"};
  for (std::size_t i = 0; i < t.rounds.size(); ++i) {
    head.push_back("R" + std::to_string(i + 1) + " " + t.rounds[i].name);
  }
  head.push_back("Movement");
  out += platform::CsvRecord(head);
  for (const Standing& s : t.standings) {
    std::vector<std::string> row = {std::to_string(s.position), s.name, std::to_string(s.total)};
    for (const RoundResult& r : s.results) row.push_back(CellText(r));
    row.push_back(MovementText(s));
    out += platform::CsvRecord(row);
  }
  return out;
}

namespace {

// Rules added after the house style: dropped and missed round cells are greyed, and dropped ones
// are also struck through.
constexpr char kPageCss[] = R"css(
td.dropped { color: #8a939d; text-decoration: line-through; }
td.missed { color: #8a939d; }
td.driver { font-weight: 600; }
.legend { font-size: .9em; }
)css";

// Control characters are parse errors in HTML: they show as in the terminal.
std::string Esc(const std::string& s) { return platform::HtmlEscape(TerminalText(s)); }

std::string MovementBadge(const Standing& s) {
  const int by = s.previousPosition ? std::abs(*s.previousPosition - s.position) : 0;
  switch (s.movement) {
    // Up uses the green "ok" badge with an upward triangle and down the red "bad" badge with a
    // downward one; the title attribute repeats the movement in words.
    case Movement::kUp:
      return "<span class=\"badge ok\" title=\"up " + std::to_string(by) + "\">\u25B2 " +
             std::to_string(by) + "</span>";
    case Movement::kDown:
      return "<span class=\"badge bad\" title=\"down " + std::to_string(by) + "\">\u25BC " +
             std::to_string(by) + "</span>";
    case Movement::kSame: return "<span class=\"muted\" title=\"same position\">=</span>";
    case Movement::kNew: break;
  }
  return "<span class=\"badge info\">new</span>";
}

std::string RoundHeading(const SeasonTable& t, std::size_t i) {
  return "R" + std::to_string(i + 1) + " " + t.rounds[i].name;
}

}  // namespace

std::string HtmlPage(const SeasonTable& t, const PointsRules& rules) {
  std::string h = platform::HtmlPageStart(Title(t), kPageCss);
  // HtmlPageStart escapes the title only for <title>, so the heading escapes it again, separately,
  // through Esc.
  h += "<h1>" + Esc(Title(t)) + "</h1>\n<p class=\"muted\">";
  for (std::size_t i = 0; i < t.rounds.size(); ++i) {
    if (i > 0) h += " &middot; ";
    h += Esc(RoundHeading(t, i)) + " (" + Esc(t.rounds[i].date) + ")";
  }
  h += "</p>\n";

  h += "<table id=\"standings\">\n<thead><tr><th class=\"num\">Pos</th><th>Driver</th>"
       "<th class=\"num\">Total</th>";
  for (std::size_t i = 0; i < t.rounds.size(); ++i) {
    h += "<th class=\"num\" title=\"" + Esc(t.rounds[i].name + ", " + t.rounds[i].date) + "\">R" +
         std::to_string(i + 1) + "</th>";
  }
  h += "<th>Move</th></tr></thead>\n<tbody>\n";
  for (const Standing& s : t.standings) {
    h += "<tr><td class=\"num\">" + std::to_string(s.position) + "</td><td class=\"driver\">" +
         Esc(s.name) + "</td><td class=\"num\"><strong>" + std::to_string(s.total) +
         "</strong></td>";
    for (const RoundResult& r : s.results) {
      std::string cls = "num";
      if (r.dropped) cls += " dropped";
      // Classes combine: a round that is both dropped and missed gets "num dropped missed" and
      // shows an en dash.
      if (!r.drove) cls += " missed";
      h += "<td class=\"" + cls + "\"" + (r.dropped ? " title=\"dropped\"" : "") + ">" +
           Esc(r.drove ? std::to_string(r.points) : "\u2013") + "</td>";
    }
    h += "<td>" + MovementBadge(s) + "</td></tr>\n";
  }
  h += "</tbody>\n</table>\n";
  std::string points;
  // The points list, e.g. "25, 18, 15" for ranks 1, 2 and 3.
  for (std::size_t i = 0; i < rules.points.size(); ++i) {
    points += (i > 0 ? ", " : "") + std::to_string(rules.points[i]);
  }
  h += "<p class=\"legend muted\">Points by rank: " + Esc(points) + "; lower ranks score 0. ";
  if (rules.dropWorst > 0) {
    h += "Each driver's " + std::to_string(rules.dropWorst) + " worst " +
         (rules.dropWorst == 1 ? "round does" : "rounds do") +
         " not count (struck through); a missed round (&ndash;) is dropped first. ";
  }
  if (!rules.noPointsFor.empty()) {
    std::string codes;
    for (std::size_t i = 0; i < rules.noPointsFor.size(); ++i) {
      codes += (i > 0 ? ", " : "") + rules.noPointsFor[i];
    }
    h += "No points with the warning " + Esc(codes) + ". ";
  }
  h += "Ties are broken by count-back, then by the latest round both drove.</p>\n";

  // Each round on a page of its own in print.
  for (std::size_t i = 0; i < t.rounds.size(); ++i) {
    const RoundInfo& round = t.rounds[i];
    h += "<section class=\"entry\">\n<h2>" + Esc(RoundHeading(t, i)) + " <span class=\"muted\">" +
         Esc(round.date) + "</span></h2>\n";
    if (round.rankedEntries == 0) {
      h += "<p><span class=\"badge warn\">no ranked entry</span> Every driver scores 0.</p>\n";
    }
    std::vector<std::pair<const Standing*, const RoundResult*>> drove;
    std::vector<std::string> missed;
    for (const Standing& s : t.standings) {
      // Each standing's results are indexed by round, so results[i] is that driver's result in
      // this round.
      if (s.results[i].drove) {
        drove.emplace_back(&s, &s.results[i]);
      } else {
        missed.push_back(s.name);
      }
    }
    // Ranked drivers come before unranked ones, and ranked drivers go by ascending rank; the
    // stable sort keeps standings order among equal ranks and among the unranked, e.g. ranks 2,
    // none, 1 become 1, 2, none.
    std::stable_sort(drove.begin(), drove.end(), [](const auto& a, const auto& b) {
      const std::optional<int>& x = a.second->rank;
      const std::optional<int>& y = b.second->rank;
      if (x.has_value() != y.has_value()) return x.has_value();
      return x && *x < *y;
    });
    h += "<table>\n<thead><tr><th class=\"num\">Rank</th><th>Driver</th><th>Entry folder</th>"
         "<th class=\"num\">Points</th><th>Notes</th></tr></thead>\n<tbody>\n";
    for (const auto& [s, r] : drove) {
      h += "<tr><td class=\"num\">" + (r->rank ? std::to_string(*r->rank) : "&ndash;") +
           "</td><td>" + Esc(r->spelling) + "</td><td>" + Esc(r->folder) +
           "</td><td class=\"num\">" + std::to_string(r->points) + "</td><td>";
      // Badges are added in a fixed order: not ranked, then penalty (with its time when it has
      // one), then warning, then dropped.
      if (!r->rank) h += "<span class=\"badge\">not ranked</span> ";
      if (r->penalty) {
        h += "<span class=\"badge warn\">penalty" +
             (r->penalty->time ? " " + Seconds(*r->penalty->time) : std::string()) + "</span> ";
      }
      if (r->warning) h += "<span class=\"badge bad\">" + Esc(*r->warning) + ": no points</span> ";
      if (r->dropped) h += "<span class=\"badge\">dropped</span> ";
      h += "</td></tr>\n";
    }
    h += "</tbody>\n</table>\n";
    // Drivers who missed the round are listed in standings order, joined by commas and escaped
    // together.
    if (!missed.empty()) {
      std::string names;
      for (std::size_t k = 0; k < missed.size(); ++k) names += (k > 0 ? ", " : "") + missed[k];
      h += "<p class=\"muted\">Did not drive: " + Esc(names) + "</p>\n";
    }
    h += "<p class=\"muted\">From " + Esc(FileText(round.file)) + "</p>\n</section>\n";
  }
  h += platform::HtmlPageEnd();
  return h;
}

}  // namespace season
