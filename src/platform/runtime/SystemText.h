#pragma once
// The one rule for text between the program and the system.
//
// The program's texts are Windows-1252 bytes (AnsiString). The system's texts - file
// and folder names, the current and temporary folders, the environment, the command
// line, library paths, printer names, the names a file dialog hands back - are
// UTF-8. Every place where such a text crosses goes through these functions:
// - program -> system (ToSystemText) always succeeds: each Windows-1252 byte has
//   its character;
// - system -> program (FromSystemText) succeeds only when Windows-1252 holds every
//   character of the text. A name with another character (a folder "日本"), or
//   with bytes that are no UTF-8, has no spelling in the program: the boundary
//   refuses it with a message saying which name and why (UnusableNameText), and
//   never goes on with '?' in place of the character, which would name another
//   file or none.
// A text that is neither a name nor a value the program hands back to the system
// (a line typed into a box, a message) may keep the lossy table conversion of
// Cp1252.h.
#include <string>
#include <string_view>

#include "platform/runtime/AnsiString.h"
#include "platform/runtime/SysUtils.h"

namespace fw {

// A text of the system that the program cannot hold.
class ESystemText : public Exception {
public:
    explicit ESystemText(const AnsiString& Msg) : Exception(Msg) {}
};

// The program's text as the system spells it.
std::string ToSystemText(const AnsiString& text);

// The system's text in the program's spelling; false (text left as it was) when
// Windows-1252 cannot hold it.
bool FromSystemText(std::string_view system, AnsiString& text);

// The system's text in the program's spelling, or empty when Windows-1252 cannot
// hold it (for names that are then taken as missing: no such file or folder).
AnsiString ProgramTextOrEmpty(std::string_view system);

// The system's text in the program's spelling, or ESystemText with
// UnusableNameText(what, system).
AnsiString ProgramText(std::string_view system, const AnsiString& what);

// The message for a system text the program cannot hold, e.g.
//   The temporary folder "/tmp/??" cannot be used: it holds the character
//   U+65E5, which the program's text (Windows-1252) cannot hold
// `what` names the text ("The working folder"); the name is shown with '?' for
// each character that cannot be shown.
AnsiString UnusableNameText(const AnsiString& what, std::string_view system);

}  // namespace fw
