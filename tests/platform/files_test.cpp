#include <gtest/gtest.h>

#ifdef _WIN32
#include <windows.h>
#else
#include <sys/stat.h>
#include <unistd.h>
#endif

#include <algorithm>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "platform/codepage.h"
#include "platform/files.h"
#ifdef _WIN32
#include "platform/files_win32.h"
#endif
#include "testfiles/held_open.h"
#include "testfiles/temp_dir.h"

namespace {

namespace fs = std::filesystem;

// The std::filesystem path of a path in the program's form, and back. On
// Windows the program's form is UTF-8 (an unpaired surrogate in its
// three-byte form), which std::filesystem would read in the ANSI code page.
fs::path Native(const std::string& path) {
#ifdef _WIN32
  const std::u16string wide = platform::NameUtf16(path);
  return fs::path(std::wstring(wide.begin(), wide.end()));
#else
  return fs::path(path);
#endif
}

std::string Text(const fs::path& path) {
#ifdef _WIN32
  const std::wstring& wide = path.native();
  return platform::NameFromUtf16(std::u16string(wide.begin(), wide.end()));
#else
  return path.native();
#endif
}

std::vector<std::string> NamesIn(const std::string& folder) {
  std::vector<std::string> names;
  for (const auto& e : fs::directory_iterator(Native(folder))) names.push_back(Text(e.path().filename()));
  std::sort(names.begin(), names.end());
  return names;
}

void WriteNative(const std::string& path, const std::string& bytes) {
  std::ofstream(Native(path), std::ios::binary) << bytes;
}

// Makes a symbolic link at `link` to `target` and tells whether one is there
// now. Wine's CreateSymbolicLinkW reports success and makes nothing, so a
// Windows test asks before it relies on a link.
bool MadeLink(const std::string& target, const std::string& link, bool folder) {
  std::error_code ec;
  if (folder) {
    fs::create_directory_symlink(Native(target), Native(link), ec);
  } else {
    fs::create_symlink(Native(target), Native(link), ec);
  }
  return !ec && fs::is_symlink(fs::symlink_status(Native(link), ec));
}

#ifdef _WIN32
using platform::win32::NameToWide;

// `path` with every backslash turned into a forward slash, which Windows
// takes as well.
std::string ForwardSlashed(std::string path) {
  std::replace(path.begin(), path.end(), '\\', '/');
  return path;
}
#endif

// Names outside ASCII in UTF-8: Windows-1252 letters, Cyrillic, Japanese and
// one beyond the 16-bit plane (a surrogate pair in UTF-16).
const std::string kUmlautName = "\xC3\x84rger.txt";                               // Ärger.txt
const std::string kCyrillicName = "\xD0\x9C\xD0\xBE\xD1\x81\xD0\xBA\xD0\xB2\xD0\xB0.trk";  // Москва.trk
const std::string kJapaneseName = "\xE6\x9D\xB1\xE4\xBA\xAC";                    // 東京
const std::string kEmojiName = "\xF0\x9F\x98\x80.gam";                            // 😀.gam

TEST(ListFolder, SortsByteWiseAndTellsFoldersFromFiles) {
  fixtures::TempDir dir;
  dir.WriteFile("b.trk", "x");
  dir.WriteFile("B.car", "x");
  dir.MakeFolder("a entry");
  dir.MakeFolder("Zeta");
  WriteNative(dir.path() + kUmlautName, "x");
  WriteNative(dir.path() + kCyrillicName, "x");
  fs::create_directory(Native(dir.path() + kJapaneseName));
  WriteNative(dir.path() + kEmojiName, "x");
  const bool links = MadeLink(dir.path() + "Zeta", dir.path() + "link-to-folder", true) &&
                     MadeLink(dir.path() + "missing", dir.path() + "link-dangling", false);
  std::vector<std::pair<std::string, bool>> want = {
      {"B.car", false}, {"Zeta", true}, {"a entry", true}, {"b.trk", false}};
  if (links) want.insert(want.end(), {{"link-dangling", false}, {"link-to-folder", true}});
  want.insert(want.end(), {{kUmlautName, false}, {kCyrillicName, false}});
#ifndef _WIN32
  ASSERT_TRUE(links);
  // A name that is no UTF-8 (Windows-1252 bytes, as copied from elsewhere)
  // is listed as the bytes it has.
  dir.WriteFile("\xE4rger.txt", "x");
  want.push_back({"\xE4rger.txt", false});
#endif
  want.push_back({kJapaneseName, true});
  want.push_back({kEmojiName, false});

  std::vector<std::string> folders = {dir.path(), dir.path().substr(0, dir.path().size() - 1)};
#ifdef _WIN32
  folders.push_back(ForwardSlashed(dir.path()));
#endif
  for (const std::string& folder : folders) {
    std::vector<platform::FolderEntry> entries;
    ASSERT_TRUE(platform::ListFolder(folder, entries)) << folder;
    std::vector<std::pair<std::string, bool>> got;
    for (const auto& e : entries) got.emplace_back(e.name, e.isFolder);
    EXPECT_EQ(got, want) << folder;
  }
}

// Every name the listing gives opens again when put into a path, and turns
// into Windows-1252 text for the log.
TEST(ListFolder, NamesOpenAgainAndBecomeText) {
  fixtures::TempDir dir;
  const struct {
    std::string name;
    bool folder;
    std::string text;
  } cases[] = {
      {kUmlautName, false, "\xC4rger.txt"},
      {kCyrillicName, false, "??????.trk"},
      {kJapaneseName, true, "??"},
      {kEmojiName, false, "?.gam"},
      {"Zo\xC3\xAB Miller", true, "Zo\xEB Miller"},
  };
  for (const auto& c : cases) {
    if (c.folder) {
      fs::create_directory(Native(dir.path() + c.name));
      WriteNative(dir.path() + c.name + platform::kPathSeparator + c.name + ".trk", "inside");
    } else {
      WriteNative(dir.path() + c.name, c.name);
    }
  }
  std::vector<platform::FolderEntry> entries;
  ASSERT_TRUE(platform::ListFolder(dir.path(), entries));
  ASSERT_EQ(entries.size(), std::size(cases));
  for (const auto& c : cases) {
    SCOPED_TRACE(c.text);
    const auto at = std::find_if(entries.begin(), entries.end(),
                                 [&](const platform::FolderEntry& e) { return e.name == c.name; });
    ASSERT_NE(at, entries.end());
    EXPECT_EQ(at->isFolder, c.folder);
    EXPECT_EQ(platform::NameText(at->name), c.text);
    std::string bytes;
    if (c.folder) {
      std::vector<platform::FolderEntry> inside;
      ASSERT_TRUE(platform::ListFolder(dir.path() + at->name, inside));
      ASSERT_EQ(inside.size(), 1u);
      EXPECT_EQ(inside[0].name, c.name + ".trk");
      EXPECT_TRUE(platform::ReadWholeFile(
          dir.path() + at->name + platform::kPathSeparator + inside[0].name, bytes));
      EXPECT_EQ(bytes, "inside");
    } else {
      EXPECT_TRUE(platform::ReadWholeFile(dir.path() + at->name, bytes));
      EXPECT_EQ(bytes, c.name);
    }
  }
}

#ifdef _WIN32
// Windows allows a name with an unpaired surrogate; it is listed in its
// three-byte form and opens under it. (Wine refuses to make such a name: the
// test then has nothing to list and says so.)
TEST(ListFolder, NameWithAnUnpairedSurrogateOpensAgain) {
  fixtures::TempDir dir;
  const std::string name = "\xED\xA0\x80x.jpg";  // U+D800 alone, then "x.jpg"
  const HANDLE h = ::CreateFileW(NameToWide(dir.path() + name).c_str(), GENERIC_WRITE, 0, nullptr,
                                 CREATE_NEW, FILE_ATTRIBUTE_NORMAL, nullptr);
  if (h == INVALID_HANDLE_VALUE) GTEST_SKIP() << "this system makes no name with a lone surrogate";
  ::CloseHandle(h);
  std::vector<platform::FolderEntry> entries;
  ASSERT_TRUE(platform::ListFolder(dir.path(), entries));
  ASSERT_EQ(entries.size(), 1u);
  EXPECT_EQ(entries[0].name, name);
  std::string bytes = "old";
  EXPECT_TRUE(platform::ReadWholeFile(dir.path() + entries[0].name, bytes));
  EXPECT_EQ(bytes, "");
}
#endif

TEST(ListFolder, EmptyFolderGivesNoEntries) {
  fixtures::TempDir dir;
  std::vector<platform::FolderEntry> entries = {{"stale", false}};
  EXPECT_TRUE(platform::ListFolder(dir.path(), entries));
  EXPECT_TRUE(entries.empty());
}

// An empty folder path is the working directory (on Windows a bare drive,
// "C:", is that drive's working directory).
TEST(ListFolder, EmptyPathListsTheWorkingDirectory) {
  fixtures::TempDir dir;
  dir.WriteFile("here.trk", "x");
  struct WorkingDirectoryBack {
    ~WorkingDirectoryBack() { fs::current_path(before); }
    fs::path before = fs::current_path();
  } back;
  fs::current_path(Native(dir.path()));
  std::vector<std::string> folders = {""};
#ifdef _WIN32
  folders.push_back(dir.path().substr(0, 2));
#endif
  for (const std::string& folder : folders) {
    std::vector<platform::FolderEntry> entries;
    ASSERT_TRUE(platform::ListFolder(folder, entries)) << folder;
    ASSERT_EQ(entries.size(), 1u) << folder;
    EXPECT_EQ(entries[0].name, "here.trk");
  }
}

TEST(ListFolder, FailsOnWhatIsNotAListableFolder) {
  fixtures::TempDir dir;
  const std::string file = dir.WriteFile("file.txt", "x");
  for (const std::string& path : {dir.path() + "missing/", file, file + "/"}) {
    std::vector<platform::FolderEntry> entries;
    EXPECT_FALSE(platform::ListFolder(path, entries)) << path;
    EXPECT_TRUE(entries.empty());
  }
}

TEST(ReadFileInto, ReadsUpToTheRoomAndReportsTheLength) {
  fixtures::TempDir dir;
  const std::string path = dir.WriteFile("data.bin", std::string("0123456789"));
  const struct {
    std::size_t room;
    bool onlyIfFits;
    std::size_t bytesRead;
  } cases[] = {
      {16, false, 10}, {10, false, 10}, {4, false, 4},  // capped at the room
      {16, true, 10},  {10, true, 10},  {4, true, 0},   // too long: nothing read
      {0, false, 0},
  };
  for (const auto& c : cases) {
    std::vector<std::uint8_t> dest(16, 0xEE);
    const platform::FileRead r = platform::ReadFileInto(path, dest.data(), c.room, c.onlyIfFits);
    EXPECT_TRUE(r.opened);
    EXPECT_EQ(r.length, 10);
    EXPECT_EQ(r.bytesRead, c.bytesRead) << c.room << " " << c.onlyIfFits;
    for (std::size_t i = 0; i < dest.size(); ++i) {
      const std::uint8_t want = i < c.bytesRead ? static_cast<std::uint8_t>('0' + i) : 0xEE;
      ASSERT_EQ(dest[i], want) << "byte " << i << " room " << c.room;
    }
  }
}

TEST(ReadFileInto, RefusesMissingFilesAndFolders) {
  fixtures::TempDir dir;
  const std::string folder = dir.MakeFolder("sub");
  std::uint8_t dest[4] = {1, 2, 3, 4};
  for (const std::string& path : {dir.path() + "missing.trk", folder, std::string()}) {
    const platform::FileRead r = platform::ReadFileInto(path, dest, sizeof dest);
    EXPECT_FALSE(r.opened) << path;
    EXPECT_EQ(r.bytesRead, 0u);
  }
  EXPECT_EQ(dest[0], 1);
}

#ifdef _WIN32
// What Windows has in place of a FIFO or an unreadable file: a file another
// program holds without sharing reads, a device name (in any folder) and a
// named pipe. None is opened, none waits.
TEST(ReadFileInto, RefusesWhatIsNoFileOrHeldByAnother) {
  fixtures::TempDir dir;
  const std::string held = dir.WriteFile("held.trk", "held bytes");
  const fixtures::HeldOpen other(held, fixtures::Sharing::kNone);
  ASSERT_TRUE(other.held());
  const std::wstring pipeName = L"\\\\.\\pipe\\thc-files-test-" + std::to_wstring(::GetCurrentProcessId());
  const HANDLE pipe = ::CreateNamedPipeW(pipeName.c_str(), PIPE_ACCESS_OUTBOUND,
                                         PIPE_TYPE_BYTE | PIPE_WAIT, 4, 0, 0, 0, nullptr);
  ASSERT_NE(pipe, INVALID_HANDLE_VALUE);
  const std::string pipePath = platform::NameFromUtf16(std::u16string(pipeName.begin(), pipeName.end()));

  for (const std::string& path : {held, dir.path() + "NUL", std::string("NUL"), pipePath}) {
    std::uint8_t dest[4] = {1, 2, 3, 4};
    const platform::FileRead r = platform::ReadFileInto(path, dest, sizeof dest);
    EXPECT_FALSE(r.opened) << path;
    EXPECT_EQ(r.bytesRead, 0u);
    EXPECT_EQ(dest[0], 1);
    std::string out;
    EXPECT_FALSE(platform::ReadWholeFile(path, out)) << path;
  }
  ::CloseHandle(pipe);
}

// Reading shares with everyone: a file an editor holds open for writing
// (granting reads and writes) is read, and the editor can still rename it.
TEST(ReadFileInto, ReadsAFileOthersHoldWhileSharing) {
  fixtures::TempDir dir;
  const std::string path = dir.WriteFile("open.trk", "0123");
  const fixtures::HeldOpen editor(path, fixtures::Sharing::kReadWriteDelete);
  ASSERT_TRUE(editor.held());
  std::uint8_t dest[8] = {};
  const platform::FileRead r = platform::ReadFileInto(path, dest, sizeof dest);
  EXPECT_TRUE(r.opened);
  EXPECT_EQ(r.bytesRead, 4u);
  EXPECT_EQ(dest[3], '3');
}

// Paths may be written with either separator, or both.
TEST(ReadFileInto, TakesForwardAndBackSlashes) {
  fixtures::TempDir dir;
  dir.WriteFile("A/B/Oval.trk", "oval");
  for (const std::string& path : {dir.path() + "A\\B\\Oval.trk", dir.path() + "A/B/Oval.trk",
                                  ForwardSlashed(dir.path()) + "A/B\\Oval.trk",
                                  dir.path() + "A\\.\\B\\..\\B\\Oval.trk"}) {
    std::string out;
    EXPECT_TRUE(platform::ReadWholeFile(path, out)) << path;
    EXPECT_EQ(out, "oval");
  }
}
#endif

TEST(ReadWholeFile, ReadsEveryByteOrFails) {
  fixtures::TempDir dir;
  std::string bytes(70000, '\0');
  for (std::size_t i = 0; i < bytes.size(); ++i) bytes[i] = static_cast<char>(i * 7);
  const std::string path = dir.WriteFile("t.txt", bytes);
  std::string out = "old";
  ASSERT_TRUE(platform::ReadWholeFile(path, out));
  EXPECT_EQ(out, bytes);

  ASSERT_TRUE(platform::ReadWholeFile(dir.WriteFile("empty", ""), out));
  EXPECT_EQ(out, "");
  EXPECT_FALSE(platform::ReadWholeFile(dir.path() + "missing", out));
  EXPECT_FALSE(platform::ReadWholeFile(dir.path(), out));
}

TEST(WriteFileSafely, CreatesAndReplacesLeavingNoTemporaryFile) {
  fixtures::TempDir dir;
  const std::string path = dir.path() + "Track.txt";
  ASSERT_TRUE(platform::WriteFileSafely(path, std::string("first\r\n")));
  EXPECT_EQ(fixtures::ReadText(path), "first\r\n");
  ASSERT_TRUE(platform::WriteFileSafely(path, std::string("second")));
  EXPECT_EQ(fixtures::ReadText(path), "second");
  ASSERT_TRUE(platform::WriteFileSafely(path, nullptr, 0));
  EXPECT_EQ(fixtures::ReadText(path), "");
  EXPECT_EQ(NamesIn(dir.path()), std::vector<std::string>{"Track.txt"});

#ifndef _WIN32
  // A new file gets the ordinary mode of a new file, not mkstemp's 0600.
  struct stat st {};
  ASSERT_EQ(::stat(path.c_str(), &st), 0);
  const mode_t mask = ::umask(0);
  ::umask(mask);
  EXPECT_EQ(st.st_mode & 0777, 0666 & ~mask);
#endif
}

// Writes "one" to `path`, then "two" over it, and reads "two" back.
void WriteTwiceThenRead(const std::string& path) {
  ASSERT_TRUE(platform::WriteFileSafely(path, std::string("one")));
  ASSERT_TRUE(platform::WriteFileSafely(path, std::string("two")));
  std::string out;
  EXPECT_TRUE(platform::ReadWholeFile(path, out));
  EXPECT_EQ(out, "two");
}

// Names outside Windows-1252 and either separator: the file lands under the
// very name, replacing it the second time.
TEST(WriteFileSafely, WritesUnderEveryNameAndSeparator) {
  fixtures::TempDir dir;
  const std::string sub = dir.MakeFolder(kJapaneseName);
  std::vector<std::string> paths = {sub + kCyrillicName, dir.path() + kEmojiName,
                                    dir.path() + kJapaneseName + "/Report.txt"};
#ifdef _WIN32
  paths.push_back(ForwardSlashed(dir.path()) + kJapaneseName + "\\Chart.png");
#endif
  for (const std::string& path : paths) {
    SCOPED_TRACE(path);
    ASSERT_NO_FATAL_FAILURE(WriteTwiceThenRead(path));
  }
  std::vector<std::string> inSub = {"Report.txt", kCyrillicName};
#ifdef _WIN32
  inSub.insert(inSub.begin(), "Chart.png");
#endif
  EXPECT_EQ(NamesIn(dir.path()), (std::vector<std::string>{kJapaneseName, kEmojiName}));
  EXPECT_EQ(NamesIn(sub), inSub);
}

TEST(WriteFileSafely, LeavesEverythingAsItWasWhenItCannotWrite) {
  fixtures::TempDir dir;
  const std::string folderTarget = dir.MakeFolder("Track.png");
  dir.WriteFile("Track.png/inside", "kept");
  const std::string missingFolder = dir.path() + "missing/Track.txt";

  for (const std::string& path :
       {folderTarget.substr(0, folderTarget.size() - 1), folderTarget, missingFolder}) {
    EXPECT_FALSE(platform::WriteFileSafely(path, std::string("new"))) << path;
  }
  EXPECT_EQ(fixtures::ReadText(folderTarget + "inside"), "kept");
  EXPECT_EQ(NamesIn(dir.path()), std::vector<std::string>{"Track.png"});
  EXPECT_EQ(NamesIn(folderTarget), std::vector<std::string>{"inside"});
}

#ifdef _WIN32
// The old report is open in another program that does not let it be
// deleted or renamed (most programs open files so): the write fails, the old
// file stays whole and no temporary file is left. Once the other program
// lets go, the write goes through.
TEST(WriteFileSafely, KeepsATargetAnotherProgramHoldsWhole) {
  const fixtures::Sharing shares[] = {fixtures::Sharing::kNone, fixtures::Sharing::kRead,
                                      fixtures::Sharing::kReadWrite};
  for (const fixtures::Sharing share : shares) {
    SCOPED_TRACE(fixtures::SharingName(share));
    fixtures::TempDir dir;
    const std::string path = dir.WriteFile("Oval.txt", "the last run's report");
    {
      const fixtures::HeldOpen other(path, share);
      ASSERT_TRUE(other.held());
      EXPECT_FALSE(platform::WriteFileSafely(path, std::string("new")));
    }
    EXPECT_EQ(fixtures::ReadText(path), "the last run's report");
    EXPECT_EQ(NamesIn(dir.path()), std::vector<std::string>{"Oval.txt"});
    EXPECT_TRUE(platform::WriteFileSafely(path, std::string("new")));
    EXPECT_EQ(fixtures::ReadText(path), "new");
    EXPECT_EQ(NamesIn(dir.path()), std::vector<std::string>{"Oval.txt"});
  }
}

// A device name is no file to replace: nothing is written anywhere.
TEST(WriteFileSafely, RefusesADeviceName) {
  fixtures::TempDir dir;
  EXPECT_FALSE(platform::WriteFileSafely(dir.path() + "NUL", std::string("new")));
  EXPECT_TRUE(NamesIn(dir.path()).empty());
}
#endif

TEST(WorkingDirectory, IsTheProcessesCurrentFolder) {
  EXPECT_EQ(platform::WorkingDirectory(), Text(fs::current_path()));
}

// Links are followed before a path is judged to lie inside a folder; ".."
// and a folder whose name merely begins like the hotlap folder's lead out.
TEST(ResolvesInside, FollowsLinksBeforeJudging) {
  fixtures::TempDir outside;
  outside.WriteFile("secret.gam", "x");
  fixtures::TempDir dir;
  const std::string root = dir.MakeFolder("hotlap");
  dir.WriteFile("hotlap/A/Oval.trk", "x");
  dir.WriteFile("beside.trk", "x");
  dir.WriteFile("hotlap-beside/x.trk", "x");
  const std::string a = root + "A" + platform::kPathSeparator;

  struct Case {
    std::string path;
    std::string folder;
    bool inside;
  };
  std::vector<Case> cases = {
      {a + "Oval.trk", root, true},
      {a, root, true},
      {root + "A/../A/Oval.trk", root, true},
      {root + "A/../../beside.trk", root, false},
      {dir.path() + "hotlap-beside/x.trk", root, false},
      {a + "missing.trk", root, false},
      {root, root, false},  // the folder is not inside itself
      {a + "Oval.trk", dir.path() + "gone/", false},
  };
  const bool links = MadeLink("../A/Oval.trk", a + "in.trk", false) &&
                     MadeLink(outside.path() + "secret.gam", a + "out.gam", false) &&
                     MadeLink("../../beside.trk", a + "up.trk", false) &&
                     MadeLink(root + "nowhere", a + "dangling.jpg", false) &&
                     MadeLink(outside.path(), root + "B", true) &&
                     MadeLink("A", root + "C", true) &&
                     MadeLink(root, dir.path() + "hotlap-link", true);
#ifndef _WIN32
  ASSERT_TRUE(links);
#endif
  // Under Wine no link is made, and these rows wait for a real Windows.
  if (links) {
    cases.insert(cases.end(), {
        {a + "in.trk", root, true},
        {root + "C/Oval.trk", root, true},
        {dir.path() + "hotlap-link/A/Oval.trk", root, true},  // the folder itself through a link
        {a + "Oval.trk", dir.path() + "hotlap-link/", true},
        {a + "out.gam", root, false},
        {a + "up.trk", root, false},
        {root + "B/", root, false},
        {root + "B/secret.gam", root, false},
        {a + "dangling.jpg", root, false},
    });
  }
#ifdef _WIN32
  // Windows names have no case and take either separator: every spelling of
  // a path inside is inside, every spelling of one outside is outside.
  std::string upper = root;
  std::transform(upper.begin(), upper.end(), upper.begin(),
                 [](char c) { return c >= 'a' && c <= 'z' ? static_cast<char>(c - 32) : c; });
  const std::string umlauts = dir.MakeFolder("\xC3\x84rger");  // Ärger
  dir.WriteFile("\xC3\x84rger/x.trk", "x");
  cases.insert(cases.end(), {
      {upper + "a\\oVAL.TRK", root, true},
      {a + "Oval.trk", upper, true},
      {ForwardSlashed(a) + "Oval.trk", root, true},
      {a + "Oval.trk", ForwardSlashed(root), true},
      {dir.path() + "\xC3\xA4RGER\\x.trk", umlauts, true},  // äRGER
      {upper + "..\\beside.trk", root, false},
      {ForwardSlashed(root) + "A/../../beside.trk", upper, false},
  });
#endif
  for (const auto& c : cases) {
    EXPECT_EQ(platform::ResolvesInside(c.path, c.folder), c.inside) << c.path << " in " << c.folder;
  }
}

// Makes the folder `name` in `folder` (a path ending in a separator) and
// returns its path, ending in a separator. On Windows through the extended
// form "\\?\", as std::filesystem there keeps to the classic path limit.
std::string MakeFolderIn(const std::string& folder, const std::string& name) {
  const std::string path = folder + name;
#ifdef _WIN32
  EXPECT_TRUE(::CreateDirectoryW((L"\\\\?\\" + NameToWide(path)).c_str(), nullptr)) << path;
#else
  EXPECT_TRUE(fs::create_directory(Native(path))) << path;
#endif
  return path + platform::kPathSeparator;
}

#ifdef _WIN32
bool GivesFinalPath(const std::string& folder) {
  const HANDLE h = ::CreateFileW((L"\\\\?\\" + NameToWide(folder)).c_str(), 0,
                                 FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr,
                                 OPEN_EXISTING, FILE_FLAG_BACKUP_SEMANTICS, nullptr);
  if (h == INVALID_HANDLE_VALUE) return false;
  std::vector<wchar_t> buffer(32768);
  const DWORD n = ::GetFinalPathNameByHandleW(h, buffer.data(), static_cast<DWORD>(buffer.size()), 0);
  ::CloseHandle(h);
  return n > 0 && n < buffer.size();
}
#endif

std::vector<std::string> Listed(const std::string& folder) {
  std::vector<platform::FolderEntry> entries;
  EXPECT_TRUE(platform::ListFolder(folder, entries)) << folder;
  std::vector<std::string> names;
  for (const auto& e : entries) names.push_back(e.name);
  return names;
}

// A hotlap folder deep in an organiser's documents, its path past Windows'
// classic limit of 260 characters: every file service takes it, with "."
// in it and, on Windows, with forward slashes.
TEST(FileServices, TakePathsPastTheClassicLengthLimit) {
  fixtures::TempDir dir;
  std::string deep = dir.path();
  for (int i = 0; i < 8; ++i) {
    // "Saison 2026, Lauf i: die Fahrer mit längeren Ordnernamen"
    deep = MakeFolderIn(deep, "Saison 2026, Lauf " + std::to_string(i) +
                                  ": die Fahrer mit l\xC3\xA4ngeren Ordnernamen");
  }
  ASSERT_GT(deep.size(), 400u);
  // Where a path lies is judged on its final path. Windows gives any; Wine
  // gives none past the classic limit, and there the rows wait for a real
  // Windows.
#ifdef _WIN32
  const bool finalPaths = GivesFinalPath(deep);
#else
  const bool finalPaths = true;
#endif

  std::vector<std::string> paths = {deep + "Oval.txt", deep + "." + platform::kPathSeparator + "Dot.txt"};
#ifdef _WIN32
  paths.push_back(ForwardSlashed(deep) + "Slash.txt");
#endif
  for (const std::string& path : paths) {
    SCOPED_TRACE(path);
    ASSERT_NO_FATAL_FAILURE(WriteTwiceThenRead(path));
    std::uint8_t room[8] = {};
    const platform::FileRead read = platform::ReadFileInto(path, room, sizeof room, true);
    EXPECT_EQ(read.bytesRead, 3u);
    if (finalPaths) {
      EXPECT_TRUE(platform::ResolvesInside(path, dir.path()));
    }
    EXPECT_FALSE(platform::ResolvesInside(dir.path(), deep));
  }
  std::vector<std::string> names = {"Dot.txt", "Oval.txt"};
#ifdef _WIN32
  names.push_back("Slash.txt");
#endif
  EXPECT_EQ(Listed(deep), names);
  EXPECT_EQ(Listed(deep.substr(0, deep.size() - 1)), names);
}

#ifdef _WIN32
// A path that could reach the classic limit goes to the system in its
// extended form, made absolute and normalised first, since that form is
// taken as it stands; shorter paths and the system's own forms stay as they
// are.
TEST(FileServices, HandLongPathsToTheSystemInTheExtendedForm) {
  const std::u16string longName(240, u'x');
  struct Case {
    std::u16string path;
    std::u16string forApi;
  };
  const Case cases[] = {
      {u"C:\\Hotlap\\A\\Oval.trk", u"C:\\Hotlap\\A\\Oval.trk"},
      {u"C:/Hotlap/./A/../Oval.trk", u"C:/Hotlap/./A/../Oval.trk"},
      {u"C:\\" + longName + u"\\Oval.trk", u"\\\\?\\C:\\" + longName + u"\\Oval.trk"},
      {u"C:/" + longName + u"/./A/../Oval.trk", u"\\\\?\\C:\\" + longName + u"\\Oval.trk"},
      {u"\\\\server\\share\\" + longName + u"\\Oval.trk",
       u"\\\\?\\UNC\\server\\share\\" + longName + u"\\Oval.trk"},
      {u"\\\\?\\C:\\" + longName + u"\\Oval.trk", u"\\\\?\\C:\\" + longName + u"\\Oval.trk"},
      {u"C:\\" + longName + u"\\", u"\\\\?\\C:\\" + longName + u"\\"},
  };
  for (const Case& c : cases) {
    const std::u16string got = platform::win32::PathForApi(c.path);
    EXPECT_TRUE(got == c.forApi) << platform::NameFromUtf16(c.path) << " became "
                                 << platform::NameFromUtf16(got);
  }
}
#endif

}  // namespace
