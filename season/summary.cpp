/*
 * Reads a batch summary file into a Summary in stages, and each stage that fails maps to one
 * SummaryRead value with a reason in `error`. ReadSummary loads the text, parses it as JSON, and
 * requires an object whose summaryVersion is the integer kSummaryVersion. Only then does it
 * convert the object through the from_json overloads, which nlohmann finds by argument-dependent
 * lookup. Optional and OptionalInt treat a missing key and a null alike. When conversion fails,
 * the entries are converted again one at a time so the message can name the first bad index.
 */
#include "season/summary.h"

#include <nlohmann/json.hpp>

#include <stdexcept>

#include "platform/files.h"

namespace season {

using nlohmann::json;

namespace {

// nlohmann's messages begin "[json.exception.type_error.302] "; the reader
// needs only what follows.
std::string Reason(const std::exception& e) {
  const std::string what = e.what();
  // For "[json.exception.type_error.302] type must be string" the text after "] " is kept; a
  // message without "] " is returned whole.
  const std::size_t close = what.find("] ");
  return close == std::string::npos ? what : what.substr(close + 2);
}

// A summary field that is wrong in a way nlohmann does not check.
struct BadField : std::runtime_error {
  using std::runtime_error::runtime_error;
};

template <typename T>
std::optional<T> Optional(const json& j, const char* key) {
  const auto it = j.find(key);
  // A wrong type is not treated as absent: get<T> throws nlohmann's type_error, which ReadSummary
  // turns into a refusal.
  if (it == j.end() || it->is_null()) return std::nullopt;
  return it->template get<T>();
}

// A whole number that fits an int (nlohmann would convert 2.5 or 1e300).
std::optional<int> OptionalInt(const json& j, const char* key) {
  const auto it = j.find(key);
  if (it == j.end() || it->is_null()) return std::nullopt;
  // 2.5 fails is_number_integer and 3000000000 fails the range check, so get<int> below never
  // narrows a value.
  if (!it->is_number_integer() || *it < -1'000'000'000 || *it > 1'000'000'000) {
    throw BadField(std::string(key) + " must be a whole number, not " + it->dump());
  }
  return it->get<int>();
}

}  // namespace

void from_json(const json& j, SummaryPenalty& p) {
  // Older summaries hold the time typed into the field as text.
  if (j.is_string()) {
    const std::string text = j.get<std::string>();
    try {
      std::size_t used = 0;
      // used counts the characters stoi consumed, so "350" sets time to 350 while "350s" leaves it
      // unset; "" or "abc" throw and are swallowed. press stays unset in this form.
      const int time = std::stoi(text, &used);
      if (used == text.size()) p.time = time;
    } catch (const std::exception&) {
    }
    return;
  }
  p.time = OptionalInt(j, "time");
  p.press = OptionalInt(j, "press");
}

void from_json(const json& j, SummaryWarning& w) {
  // code is required: at throws out_of_range when it is absent.
  j.at("code").get_to(w.code);
  w.text = Optional<std::string>(j, "text").value_or("");
}

void from_json(const json& j, SummaryEntry& e) {
  e.number = OptionalInt(j, "number").value_or(0);
  e.folder = Optional<std::string>(j, "folder").value_or("");
  e.ghostDriver = Optional<std::string>(j, "ghostDriver");
  e.rank = OptionalInt(j, "rank");
  e.penalty = Optional<SummaryPenalty>(j, "penalty");
  e.warnings = Optional<std::vector<SummaryWarning>>(j, "warnings").value_or(std::vector<SummaryWarning>{});
}

void from_json(const json& j, Summary& s) {
  // summaryVersion, trackBaseName and entries are required; at throws when any of them is absent.
  j.at("summaryVersion").get_to(s.summaryVersion);
  j.at("trackBaseName").get_to(s.trackBaseName);
  s.runDate = Optional<std::string>(j, "runDate");
  j.at("entries").get_to(s.entries);
}

SummaryRead ReadSummary(const std::string& path, Summary& out, std::string& error) {
  std::string text;
  if (!platform::ReadWholeFile(path, text)) {
    error = "cannot be read (no such file, or not a readable file)";
    return SummaryRead::kUnreadable;
  }
  json j;
  try {
    j = json::parse(text);
  } catch (const json::parse_error& e) {
    error = "not JSON: " + Reason(e);
    return SummaryRead::kNotJson;
  }
  if (!j.is_object()) {
    error = "not a batch summary (a JSON " + std::string(j.type_name()) + ", not an object)";
    return SummaryRead::kRefused;
  }
  const auto version = j.find("summaryVersion");
  if (version == j.end()) {
    error = "not a batch summary of version " + std::to_string(kSummaryVersion) +
            ": it has no summaryVersion (written by an older torvanic-hotlap-batch?)";
    return SummaryRead::kRefused;
  }
  // 1.0 and "1" are refused like a wrong number, because only JSON integers pass.
  if (!version->is_number_integer() || version->get<long long>() != kSummaryVersion) {
    error = "summaryVersion " + version->dump() + " is not one this program reads (it reads " +
            std::to_string(kSummaryVersion) + ")";
    return SummaryRead::kRefused;
  }
  try {
    out = j.get<Summary>();
  } catch (const std::exception& e) {
    // This general reason stays when no single entry fails, for example when trackBaseName is not
    // a string.
    error = "not a batch summary: " + Reason(e);
    // Name the entry at fault when it is one.
    const auto entries = j.find("entries");
    if (entries != j.end() && entries->is_array()) {
      for (std::size_t i = 0; i < entries->size(); ++i) {
        try {
          (void)(*entries)[i].get<SummaryEntry>();
        } catch (const std::exception& inner) {
          error = "not a batch summary: entries[" + std::to_string(i) + "]: " + Reason(inner);
          break;
        }
      }
    }
    return SummaryRead::kRefused;
  }
  return SummaryRead::kOk;
}

}  // namespace season
