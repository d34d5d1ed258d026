#pragma once
// The layouts' tables of names and texts, by control name: what a field's width
// is measured by, what a screen reader calls a widget that no label names, and
// the letter Alt reaches each captioned control by; taken from the toolkit-free layout
// tables (src/layout), which the Win32 window is built from too.
#include <map>
#include <string>
#include <vector>

namespace kx5 {

// The widest text of fields that have no length limit of their own.
extern const std::map<std::string, const char*> kFieldSample;

// Every text a field of a closed range of values shows (the temperature settings, each byte
// as it is shown): such a field is as wide as the widest of them. Empty for other fields.
std::vector<std::string> FieldValueTexts(const std::string& name);

// Names that no label beside the field gives.
extern const std::map<std::string, const char*> kSpoken;

// Text whose width changes while the program runs: its place is as wide as the
// widest text it shows, so that nothing beside it moves.
extern const std::map<std::string, const char*> kWidestText;

// The letter marked for the keyboard in a caption (Alt+letter). Within one window,
// and within one menu, no two share a letter.
extern const std::map<std::string, char> kMnemonics;

}  // namespace kx5
