/*
 * Runs the windowed checker: starts the window system, builds the run through the shared start-up,
 * calls the optional hook once the window is open, then handles events until the loop ends and
 * releases everything.
 */
#include "app/checker.h"

#include <cstdio>
#include <string>

#include "app/main_window.h"
#include "app/start_up.h"
#include "platform/files.h"
#include "platform/ui.h"

int RunChecker(int argc, char** argv, const std::function<void()>& onWindowOpen) {
  // The window system keeps a reference to argc for the program's lifetime.
  static int argCount;
  argCount = argc;
  if (!ui::Init(argCount, argv)) {
    std::fputs("Torvanic Hotlap Check: the window system is not available\n", stderr);
    return 1;
  }
  RunState state;
  std::string error;
  if (!StartUp(state, platform::WorkingDirectory(), ui::ScreenDpi(), error)) {
    std::fprintf(stderr, "Torvanic Hotlap Check: %s\n", error.c_str());
    // StartUp failed, so only the window system needs shutting down before returning 1.
    ui::Shutdown();
    return 1;
  }
  if (onWindowOpen) onWindowOpen();
  RunEventLoop(state);
  ReleaseStartUp(state);
  ui::Shutdown();
  return 0;
}
