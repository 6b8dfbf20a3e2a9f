#include "batch/review.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <map>
#include <ostream>
#include <string>
#include <utility>

#include "batch/terminal.h"
#include "platform/codepage.h"
#include "state/run_state.h"

namespace {

using json = nlohmann::ordered_json;

constexpr const char* kReviewCodes[] = {"settings_differ", "ghost_stretch_copied", "ghost_off_line",
                                        "time_ahead_of_field"};

// The ghost picture's side: drawn points lie on pixels 1 … 510 of it.
constexpr int kMapSide = 512;

std::string FolderName(const EntryFacts& e) { return platform::NameUtf8(e.folder); }

double Tenths(double v) { return std::round(v * 10) / 10; }

// `v` with `decimals` digits after the point.
std::string Fixed(double v, int decimals) {
  char text[32];
  std::snprintf(text, sizeof text, "%.*f", decimals, v);
  return text;
}

// --- settings_differ ------------------------------------------------------------

// Whether the entry's game file was read as far as its track entry, and so
// past the race settings (a file cut before them reads zeros there).
bool SettingsRead(const EntryFacts& e) { return e.gameFile && e.gameFile->trackName; }

void CheckSettings(const RunFacts& facts, const ReviewRules& rules,
                   std::vector<std::vector<Warning>>& warnings) {
  const auto expected = ExpectedSettings(facts, rules);
  for (std::size_t i = 0; i < facts.entries.size(); ++i) {
    if (!SettingsRead(facts.entries[i])) continue;
    const std::optional<GameFacts>& game = facts.entries[i].gameFile;
    json differ = json::array();
    std::string text;
    for (std::size_t k = 0; k < kRaceSettingCount; ++k) {
      if (!expected[k] || game->settings[k] == *expected[k]) continue;
      differ.push_back({{"setting", kSettingJsonNames[k]},
                        {"value", game->settings[k]},
                        {"expected", *expected[k]}});
      text += std::string(text.empty() ? "raced with " : ", ") + kSettingWords[k] + " " +
              std::to_string(game->settings[k]) + " (expected " + std::to_string(*expected[k]) +
              ")";
    }
    if (!differ.empty()) warnings[i].push_back({"settings_differ", text, {{"settings", differ}}});
  }
}

// --- ghost_stretch_copied ---------------------------------------------------------

std::uint64_t PointKey(const DrawnGhostPoint& p) {
  return static_cast<std::uint64_t>(static_cast<std::uint16_t>(p.x)) |
         static_cast<std::uint64_t>(static_cast<std::uint16_t>(p.y)) << 16 |
         static_cast<std::uint64_t>(p.unitsX) << 32 | static_cast<std::uint64_t>(p.unitsY) << 48;
}

// splitmix64's finaliser: points that differ in one coordinate hash apart.
std::uint64_t Mix(std::uint64_t z) {
  z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
  z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
  return z ^ (z >> 31);
}

// The table of the indexed windows: open addressing on the windows' hashes.
// A ghost that repeats one window (a car standing still) keeps its first.
class WindowTable {
 public:
  explicit WindowTable(std::size_t count) {
    std::size_t size = 16;
    while (size < 2 * count) size *= 2;
    slots_.resize(size);
  }

  void Insert(std::uint64_t hash, std::size_t entry, std::size_t first) {
    const std::uint64_t bit = hash >> (64 - kFilterBits);
    filter_[bit / 64] |= std::uint64_t{1} << (bit % 64);
    for (std::size_t i = hash & (slots_.size() - 1);; i = (i + 1) & (slots_.size() - 1)) {
      Slot& slot = slots_[i];
      if (slot.entry == 0) {
        slot = {hash, static_cast<std::uint32_t>(entry + 1), static_cast<std::uint32_t>(first)};
        return;
      }
      if (slot.hash == hash && slot.entry == entry + 1) return;
    }
  }

  // Calls f(entry, first) for each window indexed under `hash`.
  template <class F>
  void ForEach(std::uint64_t hash, F f) const {
    // Nearly every window is found in no other ghost: a bit per hash's top
    // bits, small enough to stay in the cache, answers most of them.
    const std::uint64_t bit = hash >> (64 - kFilterBits);
    if ((filter_[bit / 64] >> (bit % 64) & 1) == 0) return;
    for (std::size_t i = hash & (slots_.size() - 1); slots_[i].entry != 0;
         i = (i + 1) & (slots_.size() - 1)) {
      if (slots_[i].hash == hash) f(std::size_t{slots_[i].entry} - 1, std::size_t{slots_[i].first});
    }
  }

 private:
  struct Slot {
    std::uint64_t hash = 0;
    std::uint32_t entry = 0;  // index + 1; 0 marks an empty slot
    std::uint32_t first = 0;
  };
  static constexpr int kFilterBits = 21;
  std::vector<Slot> slots_;
  std::vector<std::uint64_t> filter_ = std::vector<std::uint64_t>((1u << kFilterBits) / 64);
};

// The longest stretch two ghosts share, and the last one measured (the
// windows inside it need not be measured again).
struct PairStretches {
  std::size_t length = 0, firstA = 0, firstB = 0;
  std::size_t lastA = 0, lastB = 0, lastLength = 0;
};

// Every pair of ghosts that share `copiedStretch` identical consecutive
// points, wherever they stand in each. Windows of half that length are
// hashed at every point; those starting at every `step`-th point are
// indexed. A shared stretch of the full length holds an indexed window
// whole (step = length − width + 1), so looking every window up finds it;
// each hit is compared point by point and widened both ways to the whole
// shared stretch. Per pair the longest counts.
void CheckCopiedStretches(const RunFacts& facts, const ReviewRules& rules,
                          std::vector<std::vector<Warning>>& warnings) {
  const std::vector<EntryFacts>& entries = facts.entries;
  const std::size_t len = static_cast<std::size_t>(rules.copiedStretch);
  const std::size_t width = (len + 1) / 2;
  const std::size_t step = len - width + 1;
  constexpr std::uint64_t kBase = 0x9E3779B97F4A7C15ull;
  std::uint64_t basePower = 1;  // kBase^width, modulo 2^64
  for (std::size_t k = 0; k < width; ++k) basePower *= kBase;

  // Each point's key, mixed (Mix is one to one: equal keys, equal points),
  // and the hash of the window starting at each point.
  std::vector<std::vector<std::uint64_t>> keys(entries.size()), hashes(entries.size());
  std::size_t indexed = 0;
  for (std::size_t e = 0; e < entries.size(); ++e) {
    const std::vector<DrawnGhostPoint>& ghost = entries[e].drawnGhost;
    if (ghost.size() < len) continue;
    std::vector<std::uint64_t>& k = keys[e];
    k.resize(ghost.size());
    for (std::size_t i = 0; i < ghost.size(); ++i) k[i] = Mix(PointKey(ghost[i]));
    hashes[e].resize(ghost.size() - width + 1);
    std::uint64_t h = 0;
    for (std::size_t i = 0; i < width; ++i) h = h * kBase + k[i];
    hashes[e][0] = h;
    for (std::size_t i = width; i < ghost.size(); ++i) {
      h = h * kBase + k[i] - basePower * k[i - width];
      hashes[e][i - width + 1] = h;
    }
    indexed += hashes[e].size() / step + 1;
  }
  WindowTable table(indexed);
  for (std::size_t e = 0; e < entries.size(); ++e) {
    for (std::size_t first = 0; first < hashes[e].size(); first += step) {
      table.Insert(hashes[e][first], e, first);
    }
  }

  std::map<std::pair<std::size_t, std::size_t>, PairStretches> found;
  for (std::size_t b = 0; b < entries.size(); ++b) {
    const std::vector<std::uint64_t>& kb = keys[b];
    for (std::size_t j = 0; j < hashes[b].size(); ++j) {
      table.ForEach(hashes[b][j], [&](std::size_t a, std::size_t i) {
        if (a == b) return;
        // The pair in entry order, its first ghost's window first.
        const bool swap = a > b;
        PairStretches& pair = found[swap ? std::pair(b, a) : std::pair(a, b)];
        const std::size_t atA = swap ? j : i, atB = swap ? i : j;
        if (atA - pair.lastA == atB - pair.lastB && atA >= pair.lastA &&
            atA < pair.lastA + pair.lastLength) {
          return;  // inside the stretch measured last
        }
        const std::vector<std::uint64_t>& ka = keys[a];
        if (!std::equal(ka.begin() + i, ka.begin() + i + width, kb.begin() + j)) return;
        std::size_t back = 0, ahead = width;
        while (back < i && back < j && ka[i - back - 1] == kb[j - back - 1]) ++back;
        while (i + ahead < ka.size() && j + ahead < kb.size() && ka[i + ahead] == kb[j + ahead]) {
          ++ahead;
        }
        const std::size_t n = back + ahead;
        pair.lastA = atA - back;
        pair.lastB = atB - back;
        pair.lastLength = n;
        if (n >= len && n > pair.length) {
          pair.length = n;
          pair.firstA = pair.lastA;
          pair.firstB = pair.lastB;
        }
      });
    }
  }

  for (const auto& [pair, s] : found) {
    const auto [a, b] = pair;
    // Ghosts equal as a whole are ghost_copied already.
    if (s.length == 0 || (entries[a].drawnGhost.size() >= kMinCopiedGhostPoints &&
                          entries[a].drawnGhost == entries[b].drawnGhost)) {
      continue;
    }
    const std::size_t length = s.length;
    const auto add = [&](std::size_t self, std::size_t other, std::size_t first,
                         std::size_t otherFirst) {
      const DrawnGhostPoint& p = entries[self].drawnGhost[first];
      warnings[self].push_back({"ghost_stretch_copied",
                                std::to_string(length) + " ghost points in a row the same as " +
                                    FolderName(entries[other]) + "'s (from drawn point " +
                                    std::to_string(first) + " here, " + std::to_string(otherFirst) +
                                    " there)",
                                {{"entry", entries[other].number},
                                 {"length", length},
                                 {"first", first},
                                 {"otherFirst", otherFirst},
                                 {"x", p.x},
                                 {"y", p.y}}});
    };
    add(a, b, s.firstA, s.firstB);
    add(b, a, s.firstB, s.firstA);
  }
}

// --- ghost_off_line ----------------------------------------------------------------

// Which entries' ghosts cover each map pixel: none, one (its index + 1), or
// more than one.
class Coverage {
 public:
  static constexpr std::uint16_t kNone = 0;
  static constexpr std::uint16_t kMany = 0xFFFF;

  explicit Coverage(const std::vector<EntryFacts>& entries) : owner_(kMapSide * kMapSide, kNone) {
    for (std::size_t e = 0; e < entries.size(); ++e) {
      const std::uint16_t id = static_cast<std::uint16_t>(e + 1);
      for (const DrawnGhostPoint& p : entries[e].drawnGhost) {
        if (!InPicture(p)) continue;
        std::uint16_t& o = owner_[Index(p.x, p.y)];
        o = o == kNone || o == id ? id : kMany;
      }
    }
  }

  static std::size_t Index(int x, int y) { return static_cast<std::size_t>(y) * kMapSide + x; }
  // The map draws points on pixels 1 … 510; the check trusts no more.
  static bool InPicture(const DrawnGhostPoint& p) {
    return p.x >= 0 && p.y >= 0 && p.x < kMapSide && p.y < kMapSide;
  }

  // Whether another entry than `entry` has a point on pixel (x, y).
  bool Other(std::size_t entry, int x, int y) const {
    if (x < 0 || y < 0 || x >= kMapSide || y >= kMapSide) return false;
    const std::uint16_t o = owner_[Index(x, y)];
    return o != kNone && o != entry + 1;
  }

 private:
  std::vector<std::uint16_t> owner_;
};

// Whether a point of another entry lies within `reach` pixels of (x, y):
// the square around it is searched ring by ring from the middle, so a point
// on the common line stops at the first ring.
bool NearOther(const Coverage& c, std::size_t entry, int x, int y, int reach) {
  const int reach2 = reach * reach;
  const auto hit = [&](int dx, int dy) {
    return dx * dx + dy * dy <= reach2 && c.Other(entry, x + dx, y + dy);
  };
  if (hit(0, 0)) return true;
  for (int r = 1; r <= reach; ++r) {
    for (int d = -r; d <= r; ++d) {
      if (hit(d, -r) || hit(d, r)) return true;
    }
    for (int d = -r + 1; d < r; ++d) {
      if (hit(-r, d) || hit(r, d)) return true;
    }
  }
  return false;
}

// Squared distance of every map pixel to the nearest pixel covered by
// another entry than `entry` (Felzenszwalb and Huttenlocher's exact
// transform: columns, then rows).
std::vector<double> DistanceToOthers(const Coverage& c, std::size_t entry) {
  constexpr double kFar = 1e20;
  const int n = kMapSide;
  std::vector<double> d(static_cast<std::size_t>(n) * n);
  for (int y = 0; y < n; ++y) {
    for (int x = 0; x < n; ++x) d[Coverage::Index(x, y)] = c.Other(entry, x, y) ? 0 : kFar;
  }
  std::vector<double> f(n), out(n), z(n + 1);
  std::vector<int> v(n);
  const auto pass = [&](auto at) {
    for (int q = 0; q < n; ++q) f[q] = d[at(q)];
    int k = 0;
    v[0] = 0;
    z[0] = -kFar;
    z[1] = kFar;
    const auto cut = [&](int q, int p) {
      return ((f[q] + 1.0 * q * q) - (f[p] + 1.0 * p * p)) / (2.0 * q - 2.0 * p);
    };
    for (int q = 1; q < n; ++q) {
      double s = cut(q, v[k]);
      while (s <= z[k]) s = cut(q, v[--k]);
      ++k;
      v[k] = q;
      z[k] = s;
      z[k + 1] = kFar;
    }
    k = 0;
    for (int q = 0; q < n; ++q) {
      while (z[k + 1] < q) ++k;
      out[q] = (q - v[k]) * (q - v[k]) + f[v[k]];
    }
    for (int q = 0; q < n; ++q) d[at(q)] = out[q];
  };
  for (int x = 0; x < n; ++x) pass([&](int q) { return Coverage::Index(x, q); });
  for (int y = 0; y < n; ++y) pass([&](int q) { return Coverage::Index(q, y); });
  return d;
}

std::vector<OffLineRun> CheckOffLine(const RunFacts& facts, const ReviewRules& rules,
                                     std::vector<std::vector<Warning>>& warnings) {
  const std::vector<EntryFacts>& entries = facts.entries;
  std::vector<OffLineRun> runs;
  const auto drawn = std::count_if(entries.begin(), entries.end(),
                                   [](const EntryFacts& e) { return !e.drawnGhost.empty(); });
  if (drawn < 3) return runs;
  const Coverage coverage(entries);
  const std::size_t least = static_cast<std::size_t>(rules.offLinePoints);

  // Points of one entry on one pixel get one answer: 0 not asked yet, 1
  // near another entry's point, 2 far from all.
  std::vector<std::int8_t> near(kMapSide * kMapSide);
  std::vector<std::size_t> touched;
  for (std::size_t e = 0; e < entries.size(); ++e) {
    const std::vector<DrawnGhostPoint>& ghost = entries[e].drawnGhost;
    if (ghost.empty()) continue;
    for (std::size_t i : touched) near[i] = 0;
    touched.clear();
    std::vector<OffLineRun> own;
    std::size_t start = 0, length = 0;
    for (std::size_t k = 0; k <= ghost.size(); ++k) {
      bool far = false;
      if (k < ghost.size() && Coverage::InPicture(ghost[k])) {
        const std::size_t at = Coverage::Index(ghost[k].x, ghost[k].y);
        if (near[at] == 0) {
          near[at] = NearOther(coverage, e, ghost[k].x, ghost[k].y, rules.offLinePixels) ? 1 : 2;
          touched.push_back(at);
        }
        far = near[at] == 2;
      }
      if (far) {
        if (length++ == 0) start = k;
      } else {
        if (length >= least) own.push_back({e, start, length, 0});
        length = 0;
      }
    }
    if (own.empty()) continue;
    const std::vector<double> distance = DistanceToOthers(coverage, e);
    for (OffLineRun& run : own) {
      for (std::size_t k = run.first; k < run.first + run.length; ++k) {  // all in the picture
        run.largest = std::max(run.largest, distance[Coverage::Index(ghost[k].x, ghost[k].y)]);
      }
      // With no other point anywhere the distance stays "far": say the map's diagonal.
      run.largest = std::sqrt(std::min(run.largest, 2.0 * kMapSide * kMapSide));
      const DrawnGhostPoint& p = ghost[run.first];
      warnings[e].push_back({"ghost_off_line",
                             std::to_string(run.length) + " ghost points in a row more than " +
                                 std::to_string(rules.offLinePixels) +
                                 " pixels from every other entry's ghost, from drawn point " +
                                 std::to_string(run.first) + " (x " + std::to_string(p.x) + ", y " +
                                 std::to_string(p.y) + "), up to " + Fixed(run.largest, 1) +
                                 " pixels away",
                             {{"first", run.first},
                              {"x", p.x},
                              {"y", p.y},
                              {"length", run.length},
                              {"largestDistance", Tenths(run.largest)}}});
      runs.push_back(run);
    }
  }
  return runs;
}

// --- time_ahead_of_field --------------------------------------------------------

void CheckTimeAhead(const RunFacts& facts, const ReviewRules& rules,
                    std::vector<std::vector<Warning>>& warnings) {
  // Ranked laps whose time no penalty changed, fastest first.
  std::vector<std::pair<int, std::size_t>> times;
  for (std::size_t e = 0; e < facts.entries.size(); ++e) {
    const EntryFacts& entry = facts.entries[e];
    if (entry.results.empty() || !entry.trackHeaderAccepted || !entry.penalties.empty() ||
        entry.ghostTime >= kNoLapTime) {
      continue;
    }
    times.push_back({entry.ghostTime, e});
  }
  if (times.size() < 5) return;
  std::sort(times.begin(), times.end());
  const auto [best, e] = times[0];
  const auto [next, n] = times[1];
  const double ahead = 100.0 * (next - best) / next;
  if (next <= 0 || !(ahead > rules.aheadPercent)) return;
  const double shown = std::round(ahead * 100) / 100;
  warnings[e].push_back({"time_ahead_of_field",
                         Seconds(best) + " is " + Fixed(ahead, 2) +
                             "% faster than the next best, " + Seconds(next) + " (" +
                             FolderName(facts.entries[n]) + ")",
                         {{"time", best},
                          {"nextBest", next},
                          {"entry", facts.entries[n].number},
                          {"percent", shown}}});
}

}  // namespace

std::array<std::optional<int>, kRaceSettingCount> ExpectedSettings(const RunFacts& facts,
                                                                   const ReviewRules& rules) {
  std::array<std::optional<int>, kRaceSettingCount> expected = rules.settings;
  std::size_t games = 0;
  std::array<std::map<int, std::size_t>, kRaceSettingCount> counts;
  for (const EntryFacts& e : facts.entries) {
    if (!SettingsRead(e)) continue;
    ++games;
    for (std::size_t k = 0; k < kRaceSettingCount; ++k) ++counts[k][e.gameFile->settings[k]];
  }
  for (std::size_t k = 0; k < kRaceSettingCount; ++k) {
    if (expected[k]) continue;
    for (const auto& [value, count] : counts[k]) {
      if (2 * count > games) expected[k] = value;
    }
  }
  return expected;
}

std::vector<OffLineRun> ReviewRun(const RunFacts& facts, const ReviewRules& rules,
                                  std::vector<std::vector<Warning>>& warnings) {
  CheckSettings(facts, rules, warnings);
  CheckCopiedStretches(facts, rules, warnings);
  std::vector<OffLineRun> runs = CheckOffLine(facts, rules, warnings);
  CheckTimeAhead(facts, rules, warnings);
  return runs;
}

void PrintReview(const RunFacts& facts, const std::vector<std::vector<Warning>>& warnings,
                 std::ostream& out) {
  bool heading = false;
  for (std::size_t e = 0; e < facts.entries.size(); ++e) {
    for (const Warning& w : warnings[e]) {
      if (std::find(std::begin(kReviewCodes), std::end(kReviewCodes), w.code) ==
          std::end(kReviewCodes)) {
        continue;
      }
      if (!heading) out << "Review\n";
      heading = true;
      out << "  " << facts.entries[e].number << " " << TerminalName(facts.entries[e].folder) << ": "
          << w.code << ": " << TerminalText(w.text) << "\n";
    }
  }
}
