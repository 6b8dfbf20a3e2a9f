/*
 * Builds the self-contained results page as one HTML string: a header with the track, run date,
 * entry count and reference car, then the ranking table matched to its entries, the unranked
 * entries, the chart and overlay pictures, and one EntrySection per entry. Text from the entries
 * goes through Esc, EscText or EscName, so markup is escaped and control characters show as \xNN.
 * Pictures are encoded to PNG and inlined as base64 data addresses. CaptureEntryPictures must run
 * while the window shows an entry, because the page only receives the PNG bytes kept at that
 * moment.
 */
#include "batch/results_page.h"

#include <algorithm>
#include <ostream>

#include "batch/options.h"
#include "batch/terminal.h"
#include "platform/codepage.h"
#include "platform/files.h"
#include "platform/ui.h"
#include "platform/web_text.h"
#include "reports/result_lines.h"
#include "state/run_state.h"

namespace {

// The page's own additions to the house style. Pictures keep their pixel
// size on screen and shrink to the column in print; bars keep their colours
// in print, where browsers leave backgrounds out unless told.
constexpr char kPageCss[] = R"css(
.meta { margin-bottom: 1.2em; }
.meta span + span::before { content: " \00b7  "; color: #9aa3ad; }
table#ranking td.driver a { color: inherit; }
td.gap { color: #66707b; }
.pictures { display: flex; flex-wrap: wrap; gap: 16px; align-items: flex-start; }
figure { margin: 0 0 1em; }
figcaption { font-size: .85em; color: #66707b; }
img { max-width: 100%; height: auto; image-rendering: pixelated; border: 1px solid #d5dae0; }
.files { font-size: .9em; }
table.settings td { border-bottom: none; padding: 2px 10px; }
.bar { width: 250px; height: 14px; background: #eef1f4; border: 1px solid #c5ccd4; }
.bar div { height: 100%; background: #a8c8f0; }
.bar, .bar div { -webkit-print-color-adjust: exact; print-color-adjust: exact; }
pre.log { background: #f6f8fa; border: 1px solid #d5dae0; padding: 8px 10px; overflow-x: auto;
  font: 12px/1.35 "DejaVu Sans Mono", "Lucida Console", Consolas, monospace; }
@media print {
  .entry h2 { margin-top: 0; }
  h3 { margin: .8em 0 .3em; }
  .pictures { flex-wrap: nowrap; }
  .pictures figure { flex: 0 1 auto; min-width: 0; }
  .pictures img { width: auto; max-height: 80mm; }
  pre.log { background: none; white-space: pre-wrap; overflow-wrap: anywhere; }
  a { color: inherit; text-decoration: none; }
}
)css";

// A name or text of the files (UTF-8) as element text or attribute value:
// control characters are parse errors in HTML, so they show as on the
// terminal (\xNN).
std::string Esc(const std::string& utf8) { return platform::HtmlEscape(TerminalText(utf8)); }
// EscText converts Windows-1252 text such as driver and car names to UTF-8 first. EscName converts
// file and folder names through NameUtf8.
std::string EscText(const std::string& cp1252) { return Esc(platform::Cp1252ToUtf8(cp1252)); }
std::string EscName(const std::string& name) { return Esc(platform::NameUtf8(name)); }

// The entry's log (Windows-1252, CR LF) as the text of a <pre>: lines end in
// LF, tabs stay, every other control character shows as \xNN.
std::string LogText(const std::string& log) {
  // Escaping runs only on the pieces between CR, LF and tab, so TerminalText never sees the kept
  // tabs and line ends and cannot turn them into \xNN.
  const std::string utf8 = platform::Cp1252ToUtf8(log);
  std::string out;
  std::string piece;
  const auto flush = [&] {
    out += Esc(piece);
    piece.clear();
  };
  for (std::size_t i = 0; i < utf8.size(); ++i) {
    const char c = utf8[i];
    if (c == '\r' || c == '\n' || c == '\t') {
      flush();
      if (c == '\t') {
        out += '\t';
      } else {
        out += '\n';
        // CR LF, a lone CR and a lone LF each become one LF: "a\r\nb\rc" gives "a\nb\nc".
        if (c == '\r' && i + 1 < utf8.size() && utf8[i + 1] == '\n') ++i;
      }
    } else {
      piece += c;
    }
  }
  // Flushes the text after the last line end or tab, or the whole log if it has none.
  flush();
  return out;
}

std::string PngData(const std::vector<std::uint8_t>& png) {
  return "data:image/png;base64," +
         platform::Base64(std::string_view(reinterpret_cast<const char*>(png.data()), png.size()));
}

std::vector<std::uint8_t> Png(const platform::Image& image) {
  std::vector<std::uint8_t> png;
  // A failed encode yields empty bytes. Picture then shows "No picture." and PngSize reads 0 by 0.
  if (!platform::EncodePng(image, png)) png.clear();
  return png;
}

// <img> of a PNG with its pixel size; a muted note when there is none.
std::string Picture(const std::vector<std::uint8_t>& png, int width, int height,
                    const std::string& alt) {
  if (png.empty()) return "<p class=\"muted\">No picture.</p>";
  return "<img src=\"" + PngData(png) + "\" width=\"" + std::to_string(width) + "\" height=\"" +
         std::to_string(height) + "\" alt=\"" + Esc(alt) + "\">";
}

// The width and height a PNG's IHDR states (big-endian at 16 and 20).
std::pair<int, int> PngSize(const std::vector<std::uint8_t>& png) {
  // The 8-byte signature plus the IHDR length and type put the width at bytes 16 to 19. Fewer than
  // 24 bytes, including an empty buffer, give 0 by 0.
  if (png.size() < 24) return {0, 0};
  const auto word = [&](std::size_t at) {
    return static_cast<int>(static_cast<std::uint32_t>(png[at]) << 24 |
                            static_cast<std::uint32_t>(png[at + 1]) << 16 |
                            static_cast<std::uint32_t>(png[at + 2]) << 8 | png[at + 3]);
  };
  return {word(16), word(20)};
}

std::string Figure(const std::vector<std::uint8_t>& png, const std::string& caption,
                   const std::string& cls) {
  // The size is read back from the encoded bytes, so the img width and height match the PNG
  // without keeping the Image.
  const auto [w, h] = PngSize(png);
  return "<figure class=\"" + cls + "\">" + Picture(png, w, h, caption) + "<figcaption>" +
         Esc(caption) + "</figcaption></figure>";
}

std::string CarBadge(CarVerdict car) {
  switch (car) {
    case CarVerdict::NotChecked:
      return "<span class=\"muted\">&ndash;</span>";
    case CarVerdict::Found:
      return "<span class=\"badge ok\" title=\"the ghost's car is the reference car\">car ok</span>";
    case CarVerdict::NotFound:
      return "<span class=\"badge bad\" title=\"the ghost's car is not the reference car\">"
             "car not found</span>";
    case CarVerdict::NoReferenceCar:
      return "<span class=\"badge warn\" title=\"no reference car file was loaded\">"
             "no reference car</span>";
    case CarVerdict::BlockOutsideFile:
      return "<span class=\"badge bad\" title=\"the car block lies outside the track file\">"
             "car block outside</span>";
  }
  // A value outside the five verdicts gets no badge.
  return "";
}

// A warning as a short badge: its code in words, its text as the title.
std::string WarningBadge(const Warning& w) {
  std::string label = w.code;
  // "ghost_off_line" is shown as "ghost off line", with the full text as its title.
  std::replace(label.begin(), label.end(), '_', ' ');
  return "<span class=\"badge warn\" title=\"" + Esc(w.text) + "\">" + Esc(label) + "</span>";
}

// A ranking line split as the chart reads it: the time it begins with, the
// driver after that number, and the penalty mark Penalty puts after the name.
struct RankingRow {
  int rank = 0;
  std::int32_t time = 0;
  std::string driver;  // Windows-1252
  bool penaltyMark = false;
  const EntryFacts* entry = nullptr;
  std::size_t index = 0;  // of the entry in facts.entries
};

RankingRow SplitRankedLine(const RankedLine& r) {
  RankingRow row;
  row.rank = r.rank;
  row.time = ResultLineTime(r.line);
  const std::string& line = r.line;
  // Skips leading blanks, then the first word (the time), then the blanks after it. The rest is
  // the driver: "  44.87  Ann ##" gives driver "Ann" with the penalty mark set. A line of one word
  // gives an empty driver.
  std::size_t p = line.find_first_not_of(" \t");
  // A line of blanks only leaves p at the end, so the searches below keep it there.
  if (p == std::string::npos) p = line.size();
  p = std::min(line.find_first_of(" \t", p), line.size());
  p = std::min(line.find_first_not_of(" \t", p), line.size());
  row.driver = line.substr(p);
  // The mark counts only as " ##" at the very end, with its space, and is cut from the shown name.
  static const std::string kMark = " ##";
  if (row.driver.size() >= kMark.size() &&
      row.driver.compare(row.driver.size() - kMark.size(), kMark.size(), kMark) == 0) {
    row.driver.erase(row.driver.size() - kMark.size());
    row.penaltyMark = true;
  }
  return row;
}

std::string Anchor(const EntryFacts& e) { return "entry-" + std::to_string(e.number); }

std::string Gap(std::int32_t time, std::int32_t first) {
  // Equal times, such as the leader's own, show no gap.
  if (time == first) return "";
  // Widened to 64 bits before subtracting, so the difference of two times cannot overflow.
  const std::int64_t gap = static_cast<std::int64_t>(time) - first;
  // Times are clamped to ±kResultTimeLimit, so a gap fits an int.
  const std::string s = Seconds(static_cast<int>(gap));
  // A positive gap gets a plus sign, as in "+0.42". A negative one is left as Seconds writes it.
  return gap > 0 ? "+" + s : s;
}

std::string FileLine(const char* kind, const FileFacts& f) {
  std::string out = std::string(kind) + " ";
  // A file with no name shows "none". Used and NotFound add no note after the name.
  if (!f.name) return out + "<span class=\"muted\">none</span>";
  out += "<code>" + EscName(*f.name) + "</code>";
  switch (f.use) {
    case FileUse::Used: break;
    case FileUse::TooLarge: out += " (too large)"; break;
    case FileUse::Unreadable: out += " (unreadable)"; break;
    case FileUse::OutsideFolder: out += " (outside the hotlap folder)"; break;
    case FileUse::NotAPicture: out += " (not a picture)"; break;
    case FileUse::NotFound: break;
  }
  return out;
}

// The five race settings as the game file states them, each as a bar on
// the scale the window's settings panel uses (game/game_file.cpp).
struct SettingScale {
  const char* label;
  int maximum;
  const char* unit;
};
// Indexed like GameFacts::settings, so the order must stay tyres, consumption, fuel mass, damage,
// speed.
constexpr SettingScale kSettingScales[kRaceSettingCount] = {
    {"Tyres", 100, " %"}, {"Consumption", 100, " %"}, {"Fuel mass", 200, " kg"},
    {"Damage", 100, " %"}, {"Speed", 200, " %"}};

std::string SettingsBars(const GameFacts& g) {
  std::string h = "<table class=\"settings\">\n<tbody>\n";
  for (std::size_t i = 0; i < kRaceSettingCount; ++i) {
    const SettingScale& s = kSettingScales[i];
    const int value = g.settings[i];
    // Integer division, then clamping: 150 kg on the 200 scale fills 75%, and values below zero or
    // above the scale still fit the bar. The number column shows the raw value.
    const int percent = std::clamp(value * 100 / s.maximum, 0, 100);
    h += "<tr><td>" + std::string(s.label) + "</td><td><div class=\"bar\"><div style=\"width: " +
         std::to_string(percent) + "%\"></div></div></td><td class=\"num\">" +
         std::to_string(value) + s.unit + "</td></tr>\n";
  }
  return h + "</tbody>\n</table>\n";
}

std::string EntrySection(const EntryFacts& e, const std::vector<Warning>& warnings,
                         const EntryPictures* pictures) {
  // The id is the one Anchor builds, so the ranking and unranked links land on this section.
  std::string h = "<section class=\"entry\" id=\"" + Anchor(e) + "\">\n<h2>" +
                  std::to_string(e.number) + ". " + EscName(e.folder);
  if (!e.results.empty()) {
    // The rank shown is that of the entry's first result line.
    h += " <span class=\"muted\">rank " + std::to_string(e.results.front().rank) + "</span>";
  }
  h += "</h2>\n<p class=\"files\">" + FileLine("Track file", e.track) + " &middot; " +
       FileLine("game file", e.game) + " &middot; " + FileLine("screenshot", e.screenshot) +
       "</p>\n";
  // The ghost and record details are shown only when the track header was accepted.
  if (e.trackHeaderAccepted) {
    h += "<p>Ghost lap <strong>" + Seconds(e.ghostTime) + "</strong> by " +
         EscText(e.ghostDriver) + " in " + EscText(e.ghostCarName) + " " + CarBadge(e.car) +
         " &middot; track record " + Seconds(e.recordTime) + " by " + EscText(e.recordDriver);
    if (!e.penalties.empty()) {
      // Like the CSV, this shows the field text of the last penalty press.
      h += " &middot; <span class=\"badge warn\">penalty " +
           EscText(e.penalties.back().fieldText) + "</span>";
    }
    h += "</p>\n";
  }
  static const EntryPictures kNone;
  // An entry with no captured pictures uses the empty set, so both figures show "No picture.".
  const EntryPictures& p = pictures ? *pictures : kNone;
  h += "<div class=\"pictures\">" + Figure(p.trackMap, "Track map", "map") +
       Figure(p.screenshot, "Screenshot", "screenshot") + "</div>\n";
  h += "<h3>Race settings</h3>\n";
  // The bars appear whenever a game file is present, however far it was read.
  if (e.gameFile) {
    h += SettingsBars(*e.gameFile);
  } else {
    h += "<p class=\"muted\">No game file read.</p>\n";
  }
  h += "<h3>Warnings</h3>\n";
  if (warnings.empty()) {
    h += "<p class=\"muted\">None.</p>\n";
  } else {
    h += "<ul class=\"warnings\">\n";
    for (const Warning& w : warnings) {
      h += "<li>" + WarningBadge(w) + " " + Esc(w.text) + "</li>\n";
    }
    h += "</ul>\n";
  }
  h += "<h3>Log</h3>\n<pre class=\"log\">" + LogText(e.log) + "</pre>\n</section>\n";
  return h;
}

}  // namespace

std::optional<platform::Image> ShownPicture(int view) {
  // Returns a copy, so the picture outlives the window leaving the entry.
  const platform::Image* image = platform::FindImage(ui::ShownImage(view));
  if (!image) return std::nullopt;
  return *image;
}

EntryPictures CaptureEntryPictures() {
  EntryPictures p;
  // Each view is looked up on its own: a missing image leaves only that PNG empty.
  if (const platform::Image* map = platform::FindImage(ui::ShownImage(kTrackMapView))) {
    p.trackMap = Png(*map);
  }
  if (const platform::Image* shot = platform::FindImage(ui::ShownImage(kScreenshotView))) {
    p.screenshot = Png(*shot);
  }
  return p;
}

std::string ResultsPage(const ResultsPageInput& in) {
  const RunFacts& facts = in.facts;
  const std::string track = platform::NameUtf8(in.context.trackBaseName);
  // Both the title and the heading fall back to "Hotlap" when there is no track name.
  const std::string title = (track.empty() ? std::string("Hotlap") : TerminalText(track)) +
                            " results, " + in.context.runDate;
  std::string h = platform::HtmlPageStart(title, kPageCss);

  // The header.
  h += "<header>\n<h1>" + (track.empty() ? std::string("Hotlap") : Esc(track)) +
       "</h1>\n<p class=\"meta\"><span>Run of " + Esc(in.context.runDate) + "</span><span>" +
       std::to_string(facts.entries.size()) +
       (facts.entries.size() == 1 ? " entry" : " entries") + "</span><span>Reference car ";
  if (facts.referenceCar.name) {
    h += "<code>" + EscName(*facts.referenceCar.name) + "</code>";
    // A named reference car whose file was not Used is marked "(not loaded)".
    if (facts.referenceCar.use != FileUse::Used) h += " (not loaded)";
  } else {
    h += "<span class=\"muted\">none</span>";
  }
  h += "</span></p>\n";
  if (!in.runWarnings.empty()) {
    h += "<ul class=\"warnings\">\n";
    for (const Warning& w : in.runWarnings) h += "<li>" + WarningBadge(w) + " " + Esc(w.text) + "</li>\n";
    h += "</ul>\n";
  }
  h += "</header>\n";

  // The ranking.
  std::vector<RankingRow> rows;
  // Each ranked line is matched to the entry whose own results hold a line of the same rank. If
  // several entries match, the last one scanned wins. With no match, entry stays null: the driver
  // has no link and the car and warnings cells stay empty.
  for (const RankedLine& r : facts.ranking) {
    RankingRow row = SplitRankedLine(r);
    for (std::size_t i = 0; i < facts.entries.size(); ++i) {
      for (const RankedLine& own : facts.entries[i].results) {
        if (own.rank == r.rank) {
          row.entry = &facts.entries[i];
          row.index = i;
        }
      }
    }
    rows.push_back(row);
  }
  h += "<h2>Ranking</h2>\n";
  if (rows.empty()) {
    h += "<p class=\"muted\">No lap was ranked.</p>\n";
  } else {
    h += "<table id=\"ranking\">\n<thead><tr><th class=\"num\">Rank</th><th>Driver</th>"
         "<th class=\"num\">Time</th><th class=\"num\">Gap</th><th>Penalty</th><th>Car</th>"
         "<th>Warnings</th></tr></thead>\n<tbody>\n";
    // Gaps are measured from the first row's time, in the ranking's given order.
    const std::int32_t first = rows.front().time;
    for (const RankingRow& row : rows) {
      h += "<tr><td class=\"num\">" + std::to_string(row.rank) + "</td><td class=\"driver\">";
      const std::string driver = EscText(row.driver);
      h += row.entry ? "<a href=\"#" + Anchor(*row.entry) + "\">" + driver + "</a>" : driver;
      h += "</td><td class=\"num\">" + Seconds(row.time) + "</td><td class=\"num gap\">" +
           Gap(row.time, first) + "</td><td>";
      // The badge shows when the line carries the mark or the matched entry has any penalty press.
      if (row.penaltyMark || (row.entry && !row.entry->penalties.empty())) {
        h += "<span class=\"badge warn\" title=\"time set by the Penalty button\">##</span>";
      }
      h += "</td><td>" + (row.entry ? CarBadge(row.entry->car) : std::string()) + "</td><td>";
      // The index check guards against an entryWarnings list shorter than facts.entries.
      if (row.entry && row.index < in.entryWarnings.size()) {
        for (const Warning& w : in.entryWarnings[row.index]) h += WarningBadge(w) + " ";
      }
      h += "</td></tr>\n";
    }
    h += "</tbody>\n</table>\n";
  }
  std::string unranked;
  // Entries with no result line are listed, separated by commas, each linking to its section.
  for (const EntryFacts& e : facts.entries) {
    if (!e.results.empty()) continue;
    if (!unranked.empty()) unranked += ", ";
    unranked += "<a href=\"#" + Anchor(e) + "\">" + EscName(e.folder) + "</a>";
  }
  if (!unranked.empty()) h += "<p>Not ranked: " + unranked + "</p>\n";

  if (in.chart) {
    // The chart and overlay are encoded here. A failed encode shows "No picture.", while the size
    // attributes still come from the Image.
    h += "<h2>Chart</h2>\n" +
         Picture(Png(*in.chart), in.chart->width, in.chart->height, "Results chart") + "\n";
  }
  if (in.overlay) {
    h += "<h2>Ghost overlay</h2>\n" +
         Picture(Png(*in.overlay), in.overlay->width, in.overlay->height, "Ghost laps overlaid") +
         "\n";
  }

  for (std::size_t i = 0; i < facts.entries.size(); ++i) {
    const EntryFacts& e = facts.entries[i];
    // Pictures are found by entry number, not by position. An absent number passes nullptr, and
    // EntrySection then uses empty pictures.
    const auto it = in.pictures.find(e.number);
    static const std::vector<Warning> kNoWarnings;
    // An entry past the end of entryWarnings gets the empty list of warnings.
    h += EntrySection(e, i < in.entryWarnings.size() ? in.entryWarnings[i] : kNoWarnings,
                      it == in.pictures.end() ? nullptr : &it->second);
  }
  h += platform::HtmlPageEnd();
  return h;
}

bool WriteResultsPage(const std::string& path, const ResultsPageInput& in, std::ostream& err) {
  // The whole page is built in memory first, then handed to WriteFileSafely in one call. On
  // failure one line naming the path goes to err.
  if (platform::WriteFileSafely(path, ResultsPage(in))) return true;
  err << kBatchProgram << ": " << TerminalName(path) << " could not be written\n";
  return false;
}
