/*
 * Builds the results spreadsheet text. For each entry it asks EntrySummary for the same JSON
 * summary the JSON output uses, picks that summary's values in kResultsCsvColumns order, and joins
 * each row with platform::CsvRecord after the byte-order mark and header row. WriteResultsCsv
 * writes that text with WriteFileSafely and reports a failure on err.
 */
#include "batch/results_csv.h"

#include <ostream>

#include "batch/options.h"
#include "batch/summary.h"
#include "batch/terminal.h"
#include "platform/files.h"
#include "platform/web_text.h"

namespace {

using json = nlohmann::ordered_json;

// A JSON scalar as a field: null is empty, a string is itself.
std::string Field(const json& value) {
  // Numbers and booleans go through dump, so 3 becomes "3" and true becomes "true".
  if (value.is_null()) return "";
  if (value.is_string()) return value.get<std::string>();
  return value.dump();
}

std::string TextField(const json& value) {
  std::string text = Field(value);
  // Only the first character is checked: "=SUM(A1)" becomes "'=SUM(A1)", while " =x" and an empty
  // field are left as they are.
  if (!text.empty() && std::string_view("=+-@\t\r").find(text.front()) != std::string_view::npos) {
    text.insert(text.begin(), '\'');
  }
  return text;
}

}  // namespace

std::string ResultsCsv(const RunFacts& facts,
                       const std::vector<std::vector<Warning>>& entryWarnings) {
  std::string out(platform::kUtf8Bom);
  out += platform::CsvRecord({std::begin(kResultsCsvColumns), std::end(kResultsCsvColumns)});
  // An entry past the end of entryWarnings is summarised with no warnings instead of reading out
  // of range.
  static const std::vector<Warning> kNone;
  for (std::size_t i = 0; i < facts.entries.size(); ++i) {
    const json e = EntrySummary(facts.entries[i], i < entryWarnings.size() ? entryWarnings[i] : kNone);
    std::vector<std::string> row = {Field(e["number"]), TextField(e["folder"]),
                                    TextField(e["ghostDriver"])};
    row.push_back(e["ghostTime"].is_number() ? Seconds(e["ghostTime"].get<int>()) : "");
    row.push_back(Field(e["rank"]));
    row.push_back(e["penalty"].is_null() ? "" : Field(e["penalty"]["text"]));
    row.push_back(Field(e["car"]));
    for (const char* key : {"tyres", "consumption", "fuelMass", "damage", "speed"}) {
      // When the summary has no settings object, all five setting columns are empty.
      row.push_back(e["settings"].is_null() ? "" : Field(e["settings"][key]));
    }
    std::string codes;
    // The codes are joined by single spaces, for example "settings_differ ghost_off_line". An
    // entry without warnings gets an empty field.
    for (const json& w : e["warnings"]) {
      if (!codes.empty()) codes += ' ';
      codes += Field(w["code"]);
    }
    row.push_back(codes);
    out += platform::CsvRecord(row);
  }
  return out;
}

bool WriteResultsCsv(const std::string& path, const RunFacts& facts,
                     const std::vector<std::vector<Warning>>& entryWarnings, std::ostream& err) {
  if (platform::WriteFileSafely(path, ResultsCsv(facts, entryWarnings))) return true;
  err << kBatchProgram << ": " << TerminalName(path) << " could not be written\n";
  return false;
}
