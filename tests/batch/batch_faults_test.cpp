// The batch program from outside, as a league's script runs it, on hotlap
// folders with faults an entrant or a file system brings: every fault ends as
// a warning code, an exit status or a clear message, and the summary says
// what happened field by field. The program is started as a process of its
// own (POSIX: FIFOs, links, a second user for a read-only folder).
#ifndef _WIN32

#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include <fcntl.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "testfiles/car_file_writer.h"
#include "testfiles/game_file_writer.h"
#include "testfiles/screenshot_writer.h"
#include "testfiles/temp_dir.h"
#include "testfiles/track_file_writer.h"

namespace {

namespace fs = std::filesystem;
using nlohmann::json;

constexpr int kDone = 0, kFailed = 1, kBadUsage = 2, kWarnings = 3;

struct Outcome {
  int status = -1;
  std::string out, err;
};

// Runs the batch program in `workdir` with `args`; as the user "nobody" when
// `unprivileged` and the test runs as root (root writes into read-only
// folders).
Outcome RunProgram(const std::string& workdir, const std::vector<std::string>& args,
                   bool unprivileged = false, const std::string& program = THC_BATCH_PROGRAM) {
  const fixtures::TempDir io;
  const std::string outPath = io.path() + "out", errPath = io.path() + "err";
  const pid_t child = ::fork();
  if (child == 0) {
    const int out = ::open(outPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0666);
    const int err = ::open(errPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0666);
    if (out < 0 || err < 0 || ::dup2(out, 1) < 0 || ::dup2(err, 2) < 0) ::_exit(122);
    if (unprivileged && ::getuid() == 0) {
      if (::setgid(65534) != 0 || ::setuid(65534) != 0) ::_exit(121);
      // The sanitizers' suppressions file may lie where the other user
      // cannot read it; that one run goes without the leak check.
      ::unsetenv("LSAN_OPTIONS");
      ::setenv("ASAN_OPTIONS", "detect_leaks=0", 1);
    }
    if (::chdir(workdir.c_str()) != 0) ::_exit(120);
    std::vector<char*> argv{const_cast<char*>(program.c_str())};
    for (const std::string& a : args) argv.push_back(const_cast<char*>(a.c_str()));
    argv.push_back(nullptr);
    ::execv(program.c_str(), argv.data());
    ::_exit(123);
  }
  int wstatus = 0;
  ::waitpid(child, &wstatus, 0);
  Outcome o;
  o.status = WIFEXITED(wstatus) ? WEXITSTATUS(wstatus) : -1;
  o.out = fixtures::ReadText(outPath);
  o.err = fixtures::ReadText(errPath);
  return o;
}

const std::vector<fixtures::GhostPointPlan> kLap = {
    {3000, 3000}, {3400, 3300}, {3800, 3500}, {4200, 3600}, {4600, 3650}, {5000, 3700}};

fixtures::TrackFilePlan Track(const std::string& driver, std::int16_t time) {
  fixtures::TrackFilePlan t;
  t.ghostTime = time;
  t.ghostDriver = driver;
  t.ghostCarSeed = 42;
  t.ghostPoints = kLap;
  for (auto& p : t.ghostPoints) p.y = static_cast<std::uint16_t>(p.y + time % 97);
  return t;
}

// A hotlap folder "hotlap" in a fresh folder that also holds the chart
// template: three good entries A, B, C on track "Oval", each with a track
// file, a game file and a screenshot, and the reference car. A case changes
// what it is about.
class Field {
 public:
  Field() {
    ::chmod(dir.path().c_str(), 0755);  // the second user must reach it
    dir.WriteFile("google_charts.txt", std::string("https://chart.example/chart?\n&cht=bhs\n"));
    hotlap = dir.MakeFolder("hotlap");
    dir.WriteFile("hotlap/Ref.car",
                  fixtures::MakeReferenceCarFile(fixtures::MakeCarBlock("Car", 42), 500, 5000));
    Entry("A", Track("Anna", 4523));
    Entry("B", Track("Bert", 4410));
    Entry("C", Track("Carl", 4601));
  }

  void Entry(const std::string& folder, const fixtures::TrackFilePlan& track,
             const fixtures::GameFilePlan& game = {}) {
    dir.WriteFile("hotlap/" + folder + "/Oval.trk", fixtures::WriteTrackFile(track));
    dir.WriteFile("hotlap/" + folder + "/Oval.gam", fixtures::WriteGameFile(game));
    dir.WriteFile("hotlap/" + folder + "/screen.bmp",
                  fixtures::EncodeBmp24(fixtures::SolidPicture(8, 6, platform::Rgb(9, 99, 200))));
  }
  std::string File(const std::string& relative) const { return hotlap + relative; }
  void Write(const std::string& relative, const std::string& bytes) const {
    dir.WriteFile("hotlap/" + relative, bytes);
  }
  void Fifo(const std::string& relative) const {
    fs::remove(File(relative));
    ASSERT_EQ(::mkfifo(File(relative).c_str(), 0644), 0);
  }
  void LinkOut(const std::string& relative) const {
    const std::string target = outside.WriteFile("x", fixtures::ReadBytes(File(relative)));
    fs::remove(File(relative));
    fs::create_symlink(target, File(relative));
  }

  fixtures::TempDir dir, outside;
  std::string hotlap;
};

std::vector<std::string> Codes(const json& warnings) {
  std::vector<std::string> codes;
  for (const json& w : warnings) codes.push_back(w["code"]);
  return codes;
}

using Strings = std::vector<std::string>;

// Entry B broken in one way at a time: its warnings, its file facts, and the
// exit status under --strict.
TEST(BatchFaults, EachBrokenFileIsAWarning) {
  const std::string big(2'000'001, '\0');
  const struct {
    const char* name;
    std::function<void(Field&)> breakIt;
    Strings codes;  // of entry B
    std::function<void(const json& b)> check;
  } cases[] = {
      {"empty track file", [](Field& f) { f.Write("B/Oval.trk", ""); },
       {"track_header_refused"},
       [](const json& b) {
         EXPECT_EQ(b["files"]["track"], (json{{"name", "Oval.trk"}, {"use", "used"}}));
         EXPECT_EQ(b["trackHeaderAccepted"], false);
         EXPECT_EQ(b["ghostTime"], nullptr);
         EXPECT_EQ(b["ghostDriver"], nullptr);
         EXPECT_EQ(b["car"], nullptr);
         EXPECT_EQ(b["rank"], nullptr);
       }},
      {"three bytes", [](Field& f) { f.Write("B/Oval.trk", std::string("\x10\x01K", 3)); },
       {"track_header_refused"}, {}},
      {"wrong magic",
       [](Field& f) {
         fixtures::TrackFilePlan t = Track("Bert", 4410);
         t.magic = "ZK";
         f.Entry("B", t);
       },
       {"track_header_refused"}, {}},
      {"foreign bytes", [](Field& f) { f.Write("B/Oval.trk", std::string(5000, '\xA7')); },
       {"track_header_refused"}, {}},
      {"track file over the limit", [&](Field& f) { f.Write("B/Oval.trk", big); },
       {"track_file_refused"},
       [](const json& b) {
         EXPECT_EQ(b["files"]["track"],
                   (json{{"name", "Oval.trk"}, {"use", "too_large"}, {"length", 2'000'001}}));
         EXPECT_EQ(b["warnings"][0]["reason"], "too_large");
         EXPECT_EQ(b["trackFile"], "Oval.trk");
       }},
      {"track file a FIFO", [](Field& f) { f.Fifo("B/Oval.trk"); }, {"track_file_refused"},
       [](const json& b) { EXPECT_EQ(b["files"]["track"]["use"], "unreadable"); }},
      {"track file a link out of the folder", [](Field& f) { f.LinkOut("B/Oval.trk"); },
       {"track_file_refused"},
       [](const json& b) { EXPECT_EQ(b["files"]["track"]["use"], "outside_folder"); }},
      {"no track file", [](Field& f) { fs::remove(f.File("B/Oval.trk")); },
       {"track_file_missing"},
       [](const json& b) { EXPECT_EQ(b["files"]["track"], (json{{"name", nullptr}, {"use", "not_found"}})); }},
      {"empty game file", [](Field& f) { f.Write("B/Oval.gam", ""); }, {"game_track_missing", "game_corrupt"},
       [](const json& b) {
         EXPECT_EQ(b["files"]["game"]["use"], "used");
         EXPECT_EQ(b["gameTrackName"], nullptr);
         EXPECT_EQ(b["trackIdentity"], nullptr);
       }},
      {"game file cut short",
       [](Field& f) {
         fixtures::GameFilePlan g;
         g.length = fixtures::GameTrackEntryOffset(g) + 10;
         f.Entry("B", Track("Bert", 4410), g);
       },
       {"game_track_missing", "game_corrupt"}, {}},
      {"game file a FIFO", [](Field& f) { f.Fifo("B/Oval.gam"); },
       {"game_file_refused", "game_corrupt"},
       [](const json& b) {
         EXPECT_EQ(b["files"]["game"]["use"], "unreadable");
         EXPECT_EQ(b["settings"], nullptr);
       }},
      {"game file a link out of the folder", [](Field& f) { f.LinkOut("B/Oval.gam"); },
       {"game_file_refused", "game_corrupt"},
       [](const json& b) { EXPECT_EQ(b["files"]["game"]["use"], "outside_folder"); }},
      {"screenshot not a picture", [](Field& f) { f.Write("B/screen.bmp", "not a picture"); },
       {"screenshot_unreadable"},
       [](const json& b) {
         EXPECT_EQ(b["files"]["screenshot"], (json{{"name", "screen.bmp"}, {"use", "not_a_picture"}}));
       }},
      {"screenshot a link out of the folder", [](Field& f) { f.LinkOut("B/screen.bmp"); },
       {"screenshot_unreadable"},
       [](const json& b) { EXPECT_EQ(b["files"]["screenshot"]["use"], "outside_folder"); }},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    Field f;
    c.breakIt(f);
    const Outcome o = RunProgram(f.dir.path(), {"--json", "-", "--strict", "hotlap"});
    EXPECT_EQ(o.status, kWarnings) << o.err;
    const json j = json::parse(o.out);
    ASSERT_EQ(j["entries"].size(), 3u);
    EXPECT_EQ(Codes(j["entries"][0]["warnings"]), Strings{});
    EXPECT_EQ(Codes(j["entries"][1]["warnings"]), c.codes);
    EXPECT_EQ(Codes(j["entries"][2]["warnings"]), Strings{});
    if (c.check) c.check(j["entries"][1]);
  }
}

// Entry folders past the 98th are named in the summary and on stderr, count
// under --strict, and cannot take a penalty.
TEST(BatchFaults, EntryFoldersPastThe98thAreReported) {
  for (const int folders : {98, 99, 150}) {
    SCOPED_TRACE(folders);
    Field f;
    for (int i = 3; i < folders; ++i) {
      const std::string number = std::to_string(i);
      f.dir.MakeFolder("hotlap/E" + std::string(3 - number.size(), '0') + number);
    }
    const Outcome o = RunProgram(f.dir.path(), {"--json", "-", "hotlap"});
    ASSERT_EQ(o.status, kDone) << o.err;
    const json j = json::parse(o.out);
    EXPECT_EQ(j["entries"].size(), 98u);
    const int skipped = folders - 98;
    ASSERT_EQ(j["skippedFolders"].size(), static_cast<std::size_t>(skipped));
    if (skipped == 0) {
      EXPECT_EQ(j["warnings"], json::array());
      continue;
    }
    EXPECT_EQ(j["skippedFolders"][0], "E098");
    EXPECT_EQ(Codes(j["warnings"]), Strings{"entries_skipped"});
    EXPECT_EQ(j["warnings"][0]["folders"], j["skippedFolders"]);
    EXPECT_NE(o.err.find("entry folders past the 98th are not checked"), std::string::npos) << o.err;

    EXPECT_EQ(RunProgram(f.dir.path(), {"--strict", "hotlap"}).status, kWarnings);
    const Outcome penalty = RunProgram(f.dir.path(), {"--penalty", "E098=5000", "hotlap"});
    EXPECT_EQ(penalty.status, kBadUsage);
    EXPECT_NE(penalty.err.find("--penalty E098: the entry folder is past the 98th"),
              std::string::npos)
        << penalty.err;
  }
}

// The track identity check's verdict is the check's, not a text found in the
// log: a game file whose track is called "Track><Games: ok" fools nothing.
TEST(BatchFaults, TrackIdentitiesAgreeIsTheChecksVerdict) {
  Field f;
  fixtures::GameFilePlan forged;
  forged.trackName = "Track><Games: ok";
  forged.identity[0] = 99;
  f.Entry("C", Track("Carl", 4601), forged);
  const Outcome o = RunProgram(f.dir.path(), {"--json", "-", "hotlap"});
  ASSERT_EQ(o.status, kDone) << o.err;
  const json j = json::parse(o.out);
  EXPECT_EQ(j["trackIdentitiesAgree"], false);
  EXPECT_EQ(j["entries"][2]["gameTrackName"], "Track><Games: ok.trk");
  EXPECT_EQ(j["entries"][2]["racedByNoOtherEntry"], true);
  EXPECT_EQ(Codes(j["entries"][2]["warnings"]), Strings{"game_corrupt"});
  EXPECT_EQ(j["entries"][0]["racedByNoOtherEntry"], false);
}

// A penalty marks the driver's name wherever it stands in the entry's log;
// the summary's facts stay those decoded, whatever the name is.
TEST(BatchFaults, PenaltiesOnDriversNamedLikeLogWords) {
  for (const std::string driver : {"ok", "Ghost", "Car", "Oval"}) {
    SCOPED_TRACE(driver);
    Field f;
    f.Entry("B", Track(driver, 4410));
    // C drives B's very ghost: the pair must survive B's penalty.
    fixtures::TrackFilePlan copy = Track("Carl", 4601);
    copy.ghostPoints = Track(driver, 4410).ghostPoints;
    f.Entry("C", copy);
    const Outcome o = RunProgram(f.dir.path(), {"--json", "-", "--penalty", "B=5000", "hotlap"});
    ASSERT_EQ(o.status, kDone) << o.err;
    const json j = json::parse(o.out);
    const json& b = j["entries"][1];
    EXPECT_EQ(b["ghostDriver"], driver);
    EXPECT_EQ(b["ghostTime"], 4410);
    EXPECT_EQ(b["carInReference"], true);
    EXPECT_EQ(b["car"], "found");
    EXPECT_EQ(b["ghostLayout"], 120);
    EXPECT_EQ(b["gameTrackName"], "Oval.trk");
    EXPECT_EQ(b["penalty"], (json{{"text", "5000"}, {"time", 5000}, {"press", 1}}));
    EXPECT_EQ(Codes(b["warnings"]), Strings{"ghost_copied"});
    EXPECT_EQ(Codes(j["entries"][2]["warnings"]), Strings{"ghost_copied"});
    EXPECT_EQ(j["entries"][0]["rank"], 1);
    EXPECT_EQ(j["entries"][2]["rank"], 2);
    EXPECT_EQ(b["rank"], 3);
  }
}

// Ghosts are compared as the map draws them: a ghost with nothing drawn
// (Scale 0, every point off the map) is never a copy.
TEST(BatchFaults, OnlyDrawnGhostsAreCompared) {
  const struct {
    const char* name;
    std::function<void(fixtures::TrackFilePlan&)> change;
  } cases[] = {
      {"Scale 0", [](fixtures::TrackFilePlan& t) { t.scale = 0; }},
      {"every point off the map",
       [](fixtures::TrackFilePlan& t) {
         for (auto& p : t.ghostPoints) p.x = 60000;
       }},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    Field f;
    fixtures::TrackFilePlan a = Track("Anna", 4523), b = Track("Bert", 4410);
    c.change(a);
    b = a;
    b.ghostDriver = "Bert";
    f.Entry("A", a);
    f.Entry("B", b);
    const Outcome o = RunProgram(f.dir.path(), {"--json", "-", "hotlap"});
    ASSERT_EQ(o.status, kDone) << o.err;
    const json j = json::parse(o.out);
    EXPECT_EQ(j["entries"][0]["drawnGhostPoints"], 0);
    EXPECT_EQ(Codes(j["entries"][0]["warnings"]), Strings{});
    EXPECT_EQ(Codes(j["entries"][1]["warnings"]), Strings{});
  }
}

// Whether a report was written is the safe write's own answer: a rerun into
// a folder that has become read-only fails at once, however soon after.
TEST(BatchFaults, ARerunIntoAReadOnlyFolderFails) {
  Field f;
  ASSERT_EQ(::chmod(f.hotlap.c_str(), 0777), 0);
  // A copy of the program that the other user can reach wherever the build
  // tree lies.
  const std::string program = f.dir.path() + "batch";
  fs::copy_file(THC_BATCH_PROGRAM, program);
  ASSERT_EQ(::chmod(program.c_str(), 0755), 0);
  const Outcome first = RunProgram(f.dir.path(), {"hotlap"}, true, program);
  ASSERT_EQ(first.status, kDone) << first.err;
  ASSERT_EQ(::chmod(f.hotlap.c_str(), 0555), 0);
  const Outcome o = RunProgram(f.dir.path(), {"--json", "-", "hotlap"}, true, program);
  ::chmod(f.hotlap.c_str(), 0755);
  EXPECT_EQ(o.status, kFailed) << o.err;
  const json j = json::parse(o.out);
  EXPECT_EQ(j["reportFiles"], json::array());
  EXPECT_EQ(j["reports"], (json{{{"path", f.hotlap + "Oval.txt"}, {"written", false}},
                                {{"path", f.hotlap + "Oval.png"}, {"written", false}}}));
  EXPECT_NE(o.err.find(f.hotlap + "Oval.txt could not be written"), std::string::npos) << o.err;
}

// A command line the program cannot use is refused before anything runs:
// nothing is written, and the message names the argument.
TEST(BatchFaults, BadArgumentsWriteNothing) {
  const struct {
    Strings args;
    const char* message;
  } cases[] = {
      {{"--penalty", "B=abc"}, "--penalty B=abc: TIME must be a whole number"},
      {{"--penalty", "B=0x10"}, "--penalty B=0x10: TIME"},
      {{"--penalty", "B=12a"}, "--penalty B=12a: TIME"},
      {{"--penalty", "B="}, "--penalty B=: TIME"},
      {{"--penalty", "B=+5"}, "--penalty B=+5: TIME"},
      {{"--penalty", "B= 5"}, "--penalty B= 5: TIME"},
      {{"--penalty", "B=32768"}, "--penalty B=32768: TIME"},
      {{"--penalty", "B=-32769"}, "--penalty B=-32769: TIME"},
      {{"--json", ""}, "--json: the file name is empty"},
      {{"--json", "hotlap/Oval.txt"}, "would overwrite a file of the hotlap folder"},
      {{"--json", "hotlap/OVAL.PNG"}, "would overwrite a file of the hotlap folder"},
      {{"--json", "hotlap/Ref.car"}, "would overwrite a file of the hotlap folder"},
      {{"--json", "hotlap/B/Oval.trk"}, "lies inside an entry folder"},
      {{"--json", "hotlap/B/new.json"}, "lies inside an entry folder"},
      {{"--penalty", "B\x1b[2J"}, "--penalty B\\x1B[2J: no entry folder"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.message);
    Field f;
    const auto before = fixtures::ReadBytes(f.File("B/Oval.trk"));
    Strings args = c.args;
    args.push_back("hotlap");
    const Outcome o = RunProgram(f.dir.path(), args);
    EXPECT_EQ(o.status, kBadUsage);
    EXPECT_NE(o.err.find(c.message), std::string::npos) << o.err;
    EXPECT_EQ(o.out, "");
    EXPECT_FALSE(fs::exists(f.File("Oval.txt")));
    EXPECT_FALSE(fs::exists(f.File("B/new.json")));
    EXPECT_EQ(fixtures::ReadBytes(f.File("B/Oval.trk")), before);
  }
  // The limits themselves are penalty times.
  for (const char* time : {"-32768", "32767", "0"}) {
    Field f;
    const Outcome o = RunProgram(f.dir.path(), {"--penalty", std::string("B=") + time, "hotlap"});
    EXPECT_EQ(o.status, kDone) << time << ": " << o.err;
  }
  // A summary beside the reports is fine.
  Field f;
  EXPECT_EQ(RunProgram(f.dir.path(), {"--json", "hotlap/summary.json", "hotlap"}).status, kDone);
  EXPECT_EQ(json::parse(fixtures::ReadText(f.File("summary.json")))["summaryVersion"], 1);
}

}  // namespace

#endif  // _WIN32
