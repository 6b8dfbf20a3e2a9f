// Windows: the console's process list and the shell's file associations.
#include "platform/console.h"

#ifndef NOMINMAX
#define NOMINMAX
#endif
#include <windows.h>
#include <shellapi.h>
#include <shlwapi.h>

#include <iostream>

#include "platform/files_win32.h"

namespace platform {

bool ConsoleIsOwnedAlone() {
  // Explorer starts a console program in a new console that holds only it;
  // cmd.exe, PowerShell or a parent program share theirs, so the list holds
  // two or more. Zero means no console at all.
  DWORD ids[2] = {};
  if (GetConsoleProcessList(ids, 2) != 1) return false;
  // A program started by another without a console gets a new one too, but
  // its input or output is then mostly a pipe or a file: waiting for Enter
  // there would hang the caller.
  return GetFileType(GetStdHandle(STD_INPUT_HANDLE)) == FILE_TYPE_CHAR &&
         GetFileType(GetStdHandle(STD_OUTPUT_HANDLE)) == FILE_TYPE_CHAR;
}

bool OpenInBrowser(const std::string& path) {
  const std::wstring file = win32::NameToWide(path);
  // Asked first, so that a machine without a program for the page gives the
  // caller its say instead of the shell's "choose a program" dialog.
  wchar_t program[MAX_PATH] = L"";
  DWORD length = MAX_PATH;
  if (FAILED(AssocQueryStringW(ASSOCF_NOTRUNCATE | ASSOCF_INIT_IGNOREUNKNOWN,
                               ASSOCSTR_EXECUTABLE, L".html", L"open", program, &length))) {
    return false;
  }
  // ShellExecute tells success by a value above 32.
  const HINSTANCE done =
      ShellExecuteW(nullptr, L"open", file.c_str(), nullptr, nullptr, SW_SHOWNORMAL);
  return reinterpret_cast<INT_PTR>(done) > 32;
}

void WaitForEnter() {
  std::string line;
  std::getline(std::cin, line);
}

}  // namespace platform
