/*
 * Reads the organiser's TOML rules file into ReviewRules and refuses anything it does not know.
 * ReadReviewRules reads the whole file, parses it with toml++ and hands the root to ReadTables,
 * which accepts only the settings and review tables and passes each one to ReadSettings or
 * ReadThresholds. Those check each value's type and range, mostly through WholeNumber. The first
 * fault stops the walk and carries its source position, so the message can name a line and column.
 * Values go into a local ReviewRules that replaces the caller's only when no fault was found, so a
 * bad file leaves the caller's rules as they were.
 */
#include "batch/rules.h"

#include <toml++/toml.h>

#include <cmath>
#include <cstdint>
#include <ostream>
#include <string_view>

#include "batch/options.h"
#include "batch/terminal.h"
#include "platform/codepage.h"
#include "platform/files.h"

// The three arrays run in parallel: index i in kSettingKeys selects rules.settings[i], so the
// arrays must stay in the same order.
const std::array<const char*, kRaceSettingCount> kSettingKeys = {"tyres", "consumption",
                                                                 "fuel_mass", "damage", "speed"};
const std::array<const char*, kRaceSettingCount> kSettingJsonNames = {
    "tyres", "consumption", "fuelMass", "damage", "speed"};
const std::array<const char*, kRaceSettingCount> kSettingWords = {"tyres", "consumption",
                                                                  "fuel mass", "damage", "speed"};

namespace {

// A fault of the rules file, at a place in it.
struct RulesFault {
  std::string what;
  toml::source_position at;
};

// The whole number a key holds, from `low` to `high`; a fault otherwise.
std::optional<RulesFault> WholeNumber(const toml::node& node, std::string_view key, long long low,
                                      long long high, int& out) {
  // The is_integer test refuses any node that is not a TOML integer, whatever value_exact returns
  // for it.
  const std::optional<std::int64_t> value = node.value_exact<std::int64_t>();
  if (!value || !node.is_integer()) {
    return RulesFault{std::string(key) + " must be a whole number", node.source().begin};
  }
  if (*value < low || *value > high) {
    return RulesFault{
        std::string(key) + " must be from " + std::to_string(low) + " to " + std::to_string(high),
        node.source().begin};
  }
  // The cast cannot overflow, because every caller passes a range that fits in int.
  out = static_cast<int>(*value);
  return std::nullopt;
}

std::optional<RulesFault> ReadSettings(const toml::table& table, ReviewRules& rules) {
  for (const auto& [key, node] : table) {
    std::size_t index = kRaceSettingCount;
    for (std::size_t i = 0; i < kRaceSettingCount; ++i) {
      // There is no break, because the keys are distinct and at most one can match; an unmatched
      // key leaves index at kRaceSettingCount.
      if (key.str() == kSettingKeys[i]) index = i;
    }
    if (index == kRaceSettingCount) {
      return RulesFault{"unknown key \"" + std::string(key.str()) + "\" in [settings]",
                        key.source().begin};
    }
    // The game stores each setting in one byte, which the checker reads
    // signed (200 shows as -56): either form is taken, and kept as read.
    int value = 0;
    if (auto fault = WholeNumber(node, key.str(), -128, 255, value)) return fault;
    // Both forms end up signed: 200 & 0xFF is 200, which as uint8 then int8 is -56; -56 & 0xFF is
    // also 200, which gives -56 again.
    rules.settings[index] = static_cast<std::int8_t>(static_cast<std::uint8_t>(value & 0xFF));
  }
  return std::nullopt;
}

std::optional<RulesFault> ReadThresholds(const toml::table& table, ReviewRules& rules) {
  for (const auto& [key, node] : table) {
    const std::string_view k = key.str();
    std::optional<RulesFault> fault;
    if (k == "copied_stretch") {
      fault = WholeNumber(node, k, 1, 1'000'000, rules.copiedStretch);
    } else if (k == "off_line_pixels") {
      fault = WholeNumber(node, k, 0, 511, rules.offLinePixels);  // within the map
    } else if (k == "off_line_points") {
      fault = WholeNumber(node, k, 1, 1'000'000, rules.offLinePoints);
    } else if (k == "ahead_percent") {
      // A whole number is a percentage too.
      const std::optional<double> value = node.value<double>();
      // value<double> also converts an integer, so 5 is taken as 5.0, while the type test refuses
      // strings, booleans and other kinds.
      if (!value || !(node.is_floating_point() || node.is_integer())) {
        fault = RulesFault{"ahead_percent must be a number", node.source().begin};
      } else if (!std::isfinite(*value) || *value < 0 || *value > 100) {
        fault = RulesFault{"ahead_percent must be from 0 to 100", node.source().begin};
      } else {
        rules.aheadPercent = *value;
      }
    } else {
      fault = RulesFault{"unknown key \"" + std::string(k) + "\" in [review]", key.source().begin};
    }
    // Values read before the fault are left in the local copy, which the caller then discards.
    if (fault) return fault;
  }
  return std::nullopt;
}

std::optional<RulesFault> ReadTables(const toml::table& root, ReviewRules& rules) {
  for (const auto& [key, node] : root) {
    const std::string_view k = key.str();
    // Any other top-level key is refused, including a plain value written outside both tables.
    if (k != "settings" && k != "review") {
      return RulesFault{"unknown key \"" + std::string(k) + "\"", key.source().begin};
    }
    const toml::table* table = node.as_table();
    if (table == nullptr) {
      return RulesFault{std::string(k) + " must be a table ([" + std::string(k) + "])",
                        node.source().begin};
    }
    if (auto fault =
            k == "settings" ? ReadSettings(*table, rules) : ReadThresholds(*table, rules)) {
      return fault;
    }
  }
  return std::nullopt;
}

}  // namespace

bool ReadReviewRules(const std::string& path, ReviewRules& rules, std::ostream& err) {
  const std::string shown = TerminalName(path);
  std::string text;
  // A folder is refused before any attempt to read it.
  if (platform::KindOf(path) == platform::PathKind::Folder ||
      !platform::ReadWholeFile(path, text)) {
    err << kBatchProgram << ": --rules " << shown << ": the file cannot be read\n";
    return false;
  }
  ReviewRules read;
  std::optional<RulesFault> fault;
  try {
    const toml::table root = toml::parse(text, platform::NameUtf8(path));
    fault = ReadTables(root, read);
  } catch (const toml::parse_error& e) {
    // Parse errors become the same fault form, so they print with a line and column like rule
    // faults.
    fault = RulesFault{std::string(e.description()), e.source().begin};
  }
  if (fault) {
    // The message may quote a key from the file, so it is escaped before it reaches the terminal.
    err << kBatchProgram << ": --rules " << shown << ":" << fault->at.line << ":"
        << fault->at.column << ": " << TerminalText(fault->what) << "\n";
    return false;
  }
  // The caller's rules are replaced only here, after every check has passed.
  rules = read;
  return true;
}
