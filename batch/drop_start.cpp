/*
 * Turns a folder dropped on the program into a batch run that writes the results page and CSV into
 * that folder. IsDropStart picks this mode, and RunDropStart builds the argument list for
 * RunBatch. It then calls the two injected actions, opening the page only on a clean status but
 * waiting for Enter on every path.
 */
#include "batch/drop_start.h"

#include <ostream>

#include "batch/batch.h"
#include "batch/terminal.h"
#include "platform/console.h"
#include "platform/files.h"

bool IsDropStart(const std::vector<std::string>& args, bool consoleOwnedAlone) {
  return consoleOwnedAlone && args.size() == 1 &&
         platform::KindOf(args.front()) == platform::PathKind::Folder;
}

DropStartActions ConsoleDropStartActions() {
  return {platform::OpenInBrowser, platform::WaitForEnter};
}

int RunDropStart(const std::string& folder, std::ostream& out, std::ostream& err,
                 const DropStartActions& actions) {
  std::string hotlap = platform::AbsolutePath(folder);
  if (hotlap.empty()) hotlap = folder;
  // The separator lets the file names join straight onto the folder.
  if (!platform::IsPathSeparator(hotlap.back())) hotlap.push_back(platform::kPathSeparator);
  const std::string page = hotlap + kDropStartPage;
  const std::string csv = hotlap + kDropStartCsv;
  const int status = RunBatch({"--html", page, "--csv", csv, hotlap}, out, err);
  // Both streams are flushed first, so the run's messages stand above the closing lines.
  out.flush();
  err.flush();
  if (status == kBatchDone) {
    out << "\nThe results are in " << TerminalName(page) << " and " << TerminalName(csv) << ".\n";
    if (!actions.openPage(page)) {
      out << "No browser could be opened; the results page is at " << TerminalName(page) << "\n";
    }
  } else {
    out << "\nThe check did not finish; the messages above say why.\n";
  }
  out << "Press Enter to close this window." << std::flush;
  actions.waitForEnter();
  return status;
}
