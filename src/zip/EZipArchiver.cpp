/*
 * Turns a message id into the exception's text and keeps the id for whoever catches it;
 * constructors that take values fill them into the text and always ask for display.
 */
#include "zip/EZipArchiver.h"

#include "zip/ZipMessages.h"

namespace {

// Fills the %d or %s places of a message text; a text without places stays as it is.
AnsiString FillIn(AnsiString text, const std::initializer_list<AnsiString>& values) {
    // Each value takes the first %s, or the first %d once no %s is left. Two values for "%s: %s"
    // therefore land in order, and surplus values are dropped.
    for (const AnsiString& value : values) {
        int at = text.Pos("%s");
        if (at == 0) at = text.Pos("%d");
        if (at == 0) break;
        text.Delete(at, 2);
        text.Insert(value, at);
    }
    return text;
}

}  // namespace

EZipArchiver::EZipArchiver(int Id, bool Display)
    : Exception(zip::detail::ZipText(Id)), FDisplayMsg(Display), FResIdent(Id) {}

EZipArchiver::EZipArchiver(int Id, int Value)
    : Exception(FillIn(zip::detail::ZipText(Id), {AnsiString(Value)})), FDisplayMsg(true), FResIdent(Id) {}

EZipArchiver::EZipArchiver(int Id, const AnsiString& Value)
    : Exception(FillIn(zip::detail::ZipText(Id), {Value})), FDisplayMsg(true), FResIdent(Id) {}

EZipArchiver::EZipArchiver(int Id, const AnsiString& Value1, const AnsiString& Value2)
    : Exception(FillIn(zip::detail::ZipText(Id), {Value1, Value2})), FDisplayMsg(true), FResIdent(Id) {}
