#include "season/standings.h"

#include <algorithm>
#include <map>

namespace season {

namespace {

bool IsSpace(char c) { return c == ' ' || c == '\t'; }

std::string Trimmed(const std::string& name) {
  std::size_t from = 0, to = name.size();
  while (from < to && IsSpace(name[from])) ++from;
  while (to > from && IsSpace(name[to - 1])) --to;
  return name.substr(from, to - from);
}

// The file's name without its folder.
std::string BaseName(const std::string& path) {
  const std::size_t slash = path.find_last_of("/\\");
  return slash == std::string::npos ? path : path.substr(slash + 1);
}

struct Driver {
  std::string key;
  std::string name;
  std::vector<RoundResult> results;
};

// A result that counts for count-back and the latest-round comparison: a
// rank whose points a warning did not take away.
std::optional<int> CountingRank(const RoundResult& r) {
  if (!r.drove || !r.rank || *r.rank < 1 || r.warning) return std::nullopt;
  return r.rank;
}

// Which entry of a driver's in one round counts when they sent more than
// one: the ranked one, the better rank, the earlier entry.
bool BetterEntry(const SummaryEntry& a, const SummaryEntry& b) {
  if (a.rank.has_value() != b.rank.has_value()) return a.rank.has_value();
  if (a.rank && *a.rank != *b.rank) return *a.rank < *b.rank;
  return a.number < b.number;
}

// Negative when `a` is ahead of `b` by count-back over the first `rounds`
// rounds: more first places, then more second places, and so on.
int CountBack(const Driver& a, const Driver& b, std::size_t rounds) {
  std::map<int, int> places;  // rank -> a's count minus b's
  for (std::size_t i = 0; i < rounds; ++i) {
    if (const auto r = CountingRank(a.results[i])) ++places[*r];
    if (const auto r = CountingRank(b.results[i])) --places[*r];
  }
  for (const auto& [rank, difference] : places) {
    if (difference != 0) return difference > 0 ? -1 : 1;
  }
  return 0;
}

// Negative when `a` did better than `b` in the latest of the first `rounds`
// rounds that both drove; 0 when they drove none together or did equally.
int LatestRound(const Driver& a, const Driver& b, std::size_t rounds) {
  for (std::size_t i = rounds; i-- > 0;) {
    if (!a.results[i].drove || !b.results[i].drove) continue;
    const auto ra = CountingRank(a.results[i]);
    const auto rb = CountingRank(b.results[i]);
    if (ra.has_value() != rb.has_value()) return ra ? -1 : 1;
    if (ra && *ra != *rb) return *ra < *rb ? -1 : 1;
    return 0;
  }
  return 0;
}

struct Placed {
  std::size_t driver = 0;
  int total = 0;
  int position = 0;
};

// Points, dropped rounds and positions over the first `rounds` rounds, for
// the drivers who drove at least one of them. The result is in table order.
std::vector<Placed> Place(std::vector<Driver>& drivers, std::size_t rounds,
                          const PointsRules& rules) {
  std::vector<Placed> placed;
  for (std::size_t d = 0; d < drivers.size(); ++d) {
    std::vector<RoundResult>& results = drivers[d].results;
    bool drove = false;
    for (std::size_t i = 0; i < rounds; ++i) {
      results[i].dropped = false;
      drove = drove || results[i].drove;
    }
    if (!drove) continue;
    // The worst rounds go: missed ones first, then the fewest points, the
    // earlier round of two equal ones.
    std::vector<std::size_t> order(rounds);
    for (std::size_t i = 0; i < rounds; ++i) order[i] = i;
    std::stable_sort(order.begin(), order.end(), [&](std::size_t x, std::size_t y) {
      if (results[x].drove != results[y].drove) return !results[x].drove;
      return results[x].points < results[y].points;
    });
    const std::size_t drop = std::min(rounds, static_cast<std::size_t>(rules.dropWorst));
    for (std::size_t k = 0; k < drop; ++k) results[order[k]].dropped = true;
    int total = 0;
    for (std::size_t i = 0; i < rounds; ++i) {
      if (!results[i].dropped) total += results[i].points;
    }
    placed.push_back({d, total, 0});
  }
  // Total, then count-back; those equal in both form a group, ordered within
  // by how many of the group each beats in the latest round both drove (a
  // plain order when those comparisons agree, as they do for two drivers).
  std::stable_sort(placed.begin(), placed.end(), [&](const Placed& x, const Placed& y) {
    if (x.total != y.total) return x.total > y.total;
    return CountBack(drivers[x.driver], drivers[y.driver], rounds) < 0;
  });
  for (std::size_t start = 0; start < placed.size();) {
    std::size_t end = start + 1;
    while (end < placed.size() && placed[end].total == placed[start].total &&
           CountBack(drivers[placed[start].driver], drivers[placed[end].driver], rounds) == 0) {
      ++end;
    }
    std::vector<int> wins(end - start, 0);
    for (std::size_t a = start; a < end; ++a) {
      for (std::size_t b = start; b < end; ++b) {
        if (a != b && LatestRound(drivers[placed[a].driver], drivers[placed[b].driver], rounds) < 0) {
          ++wins[a - start];
        }
      }
    }
    for (std::size_t a = start; a < end; ++a) {
      int ahead = 0;
      for (std::size_t b = start; b < end; ++b) ahead += wins[b - start] > wins[a - start];
      placed[a].position = static_cast<int>(start) + 1 + ahead;
    }
    std::stable_sort(placed.begin() + static_cast<std::ptrdiff_t>(start),
                     placed.begin() + static_cast<std::ptrdiff_t>(end),
                     [&](const Placed& x, const Placed& y) {
                       if (x.position != y.position) return x.position < y.position;
                       return drivers[x.driver].key < drivers[y.driver].key;
                     });
    start = end;
  }
  return placed;
}

}  // namespace

std::string DriverKey(const std::string& name) {
  std::string key = Trimmed(name);
  for (char& c : key) {
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
  }
  return key;
}

SeasonTable ComputeStandings(const std::vector<Round>& rounds, const PointsRules& rules) {
  std::map<std::string, std::string> aliases;  // key of the other spelling -> name
  for (const auto& [other, name] : rules.aliases) aliases[DriverKey(other)] = Trimmed(name);

  SeasonTable table;
  std::vector<Driver> drivers;
  std::map<std::string, std::size_t> byKey;
  for (std::size_t i = 0; i < rounds.size(); ++i) {
    const Summary& s = rounds[i].summary;
    RoundInfo info;
    info.name = s.trackBaseName;
    info.date = s.runDate.value_or(BaseName(rounds[i].file));
    info.file = rounds[i].file;
    // Each driver's entry that counts in this round.
    std::map<std::string, const SummaryEntry*> chosen;
    std::map<std::string, std::string> spelling;
    for (const SummaryEntry& e : s.entries) {
      if (e.rank) ++info.rankedEntries;
      if (!e.ghostDriver) continue;
      std::string name = Trimmed(*e.ghostDriver);
      if (const auto alias = aliases.find(DriverKey(name)); alias != aliases.end()) {
        name = alias->second;
      }
      const std::string key = DriverKey(name);
      if (key.empty()) continue;
      const auto it = chosen.find(key);
      if (it == chosen.end() || BetterEntry(e, *it->second)) {
        chosen[key] = &e;
        spelling[key] = name;
      }
    }
    for (const auto& [key, entry] : chosen) {
      auto it = byKey.find(key);
      if (it == byKey.end()) {
        it = byKey.emplace(key, drivers.size()).first;
        drivers.push_back({key, "", std::vector<RoundResult>(rounds.size())});
      }
      Driver& d = drivers[it->second];
      d.name = spelling[key];  // the latest round's spelling wins
      RoundResult& r = d.results[i];
      r.drove = true;
      r.spelling = spelling[key];
      r.folder = entry->folder;
      r.rank = entry->rank;
      r.penalty = entry->penalty;
      for (const SummaryWarning& w : entry->warnings) {
        if (std::find(rules.noPointsFor.begin(), rules.noPointsFor.end(), w.code) !=
            rules.noPointsFor.end()) {
          r.warning = w.code;
          break;
        }
      }
      if (r.rank && !r.warning && *r.rank >= 1 &&
          static_cast<std::size_t>(*r.rank) <= rules.points.size()) {
        r.points = rules.points[static_cast<std::size_t>(*r.rank - 1)];
      }
    }
    table.rounds.push_back(info);
  }

  // The standings after the round before, for the movement.
  std::map<std::size_t, int> before;
  if (rounds.size() > 1) {
    for (const Placed& p : Place(drivers, rounds.size() - 1, rules)) before[p.driver] = p.position;
  }
  for (const Placed& p : Place(drivers, rounds.size(), rules)) {
    const Driver& d = drivers[p.driver];
    Standing st;
    st.position = p.position;
    st.name = d.name;
    st.total = p.total;
    st.results = d.results;
    if (const auto it = before.find(p.driver); it != before.end()) {
      st.previousPosition = it->second;
      st.movement = it->second > p.position   ? Movement::kUp
                    : it->second < p.position ? Movement::kDown
                                              : Movement::kSame;
    }
    table.standings.push_back(std::move(st));
  }
  return table;
}

}  // namespace season
