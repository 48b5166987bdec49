#pragma once
// The progress window of the file operator: a small window in front of the
// program's others (which take no input while it is up), titled as the operation
// asks, naming the file at work, with a bar and a Cancel button. Cancel (or closing
// the window) only asks the operation to stop: the operator finishes the file at
// work and then looks at Cancelled.
#include <cstdint>

#include "platform/runtime/AnsiString.h"

class TForm;
class TLabel;
class TProgressBar;

namespace ux::detail {

class FileProgressWindow {
public:
    // title: the window's title; namesFiles: the text names each file at work (else
    // the window shows the title and the bar only).
    FileProgressWindow(const AnsiString& title, bool namesFiles);
    ~FileProgressWindow();
    FileProgressWindow(const FileProgressWindow&) = delete;
    FileProgressWindow& operator=(const FileProgressWindow&) = delete;

    // The whole work, in units the operation chooses (bytes, files).
    void SetTotal(std::int64_t total);
    // The file at work: what is done to it ("Copying") and the folder it goes to.
    void Working(const AnsiString& verb, const AnsiString& name, const AnsiString& into);
    void Advance(std::int64_t units);
    // Lets the window take the user's clicks; true once the user asked to stop.
    bool Cancelled();

private:
    void ShowDone();

    TForm* form_;
    TLabel* text_;
    TProgressBar* bar_;
    bool namesFiles_;
    bool cancelled_ = false;
    std::int64_t total_ = 0;
    std::int64_t done_ = 0;
};

}  // namespace ux::detail
