// Texts for the terminal.
#pragma once

#include <string>

// `utf8` with its control characters (C0, DEL, C1) written as \xNN, so that a
// name cannot move the cursor, clear the screen or hide what follows it.
std::string TerminalText(const std::string& utf8);

// The name of an OS file or folder name on the terminal: UTF-8, escaped.
std::string TerminalName(const std::string& name);

// 4523 → "45.23", -5 → "-0.05".
std::string Seconds(int hundredths);
