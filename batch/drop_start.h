// The Windows way to start the batch program: an organiser drags the hotlap
// folder onto torvanic-hotlap-batch.exe. Windows then starts it with the
// folder as its one argument in a console of its own, which closes the
// moment the program ends; so the program writes the reports and the
// results page and CSV into the hotlap folder, opens the page, and keeps
// the console open until Enter is pressed.
#pragma once

#include <functional>
#include <iosfwd>
#include <string>
#include <vector>

// Whether `args` and the console make a drop start: one argument that names
// a folder, in a console that is the program's alone.
bool IsDropStart(const std::vector<std::string>& args, bool consoleOwnedAlone);

// What a drop start does beyond the run, replaceable in tests.
struct DropStartActions {
  std::function<bool(const std::string&)> openPage;  // false: not opened
  std::function<void()> waitForEnter;
};
// The platform's: the default browser, the console's Enter.
DropStartActions ConsoleDropStartActions();

// The page and the CSV beside the entry folders.
constexpr char kDropStartPage[] = "results.html";
constexpr char kDropStartCsv[] = "results.csv";

// Runs the batch program on `folder` with --html and --csv into it, opens
// the page (or says where it is), and waits for Enter whatever happened.
// Returns the run's exit status.
int RunDropStart(const std::string& folder, std::ostream& out, std::ostream& err,
                 const DropStartActions& actions);
