/*
 * Builds and drives a modal form with a label, a bar and a Cancel button around one cancel flag
 * and two counters. SetTotal and Advance change the counters and redraw the bar through ShowDone.
 * Working and Cancelled run the message queue, which is what lets a click reach the flag, so the
 * operation has to keep calling in for the window to respond.
 */
#include "utilities/FileProgress.h"

#include <QWidget>

#include <algorithm>

#include "platform/framework/Application.h"
#include "platform/framework/Button.h"
#include "platform/framework/Forms.h"
#include "platform/framework/Label.h"
#include "platform/framework/ProgressBar.h"

namespace ux::detail {

namespace {

constexpr int kBarSteps = 1000;

}  // namespace

FileProgressWindow::FileProgressWindow(const AnsiString& title, bool namesFiles) : namesFiles_(namesFiles) {
    form_ = new TForm(nullptr);
    form_->SetBorderStyle(bsDialog);
    form_->SetPosition(poScreenCenter);
    form_->SetCaption(title);
    form_->SetClientWidth(400);
    form_->SetClientHeight(126);
    // Closing is refused because the destructor deletes the form, and the operation may still call
    // in until then.
    form_->OnCloseQuery = [this](TObject*, bool& canClose) {
        cancelled_ = true;  // the window goes when the operation stops
        canClose = false;
    };

    text_ = new TLabel(form_);
    text_->SetParent(form_);
    text_->SetAutoSize(false);
    text_->SetWordWrap(true);
    text_->SetBounds(12, 10, 376, 44);
    text_->SetCaption(namesFiles ? AnsiString() : title);

    bar_ = new TProgressBar(form_);
    bar_->SetParent(form_);
    bar_->SetBounds(12, 58, 376, 18);
    bar_->SetMax(kBarSteps);

    auto* cancel = new TButton(form_);
    cancel->SetParent(form_);
    cancel->SetBounds(156, 88, 88, 26);
    cancel->SetCaption("Cancel");
    cancel->SetCancel(true);
    cancel->OnClick = [this](TObject*) { cancelled_ = true; };

    // The program's other windows take no input until the operation is over.
    form_->Widget()->setWindowModality(Qt::ApplicationModal);
    form_->Show();
}

FileProgressWindow::~FileProgressWindow() {
    // Hidden while still modal, so the window system frees the windows under it.
    form_->Widget()->hide();
    form_->Widget()->setWindowModality(Qt::NonModal);
    delete form_;
}

void FileProgressWindow::SetTotal(std::int64_t total) {
    total_ = std::max<std::int64_t>(total, 0);
    ShowDone();
}

void FileProgressWindow::Working(const AnsiString& verb, const AnsiString& name, const AnsiString& into) {
    // Without file names this returns before the message queue runs, so clicks then arrive only
    // through Cancelled.
    if (!namesFiles_) return;
    AnsiString text = verb + " \"" + name + "\"";
    if (!into.IsEmpty()) text += "\nto \"" + into + "\"";
    text_->SetCaption(text);
    Application->ProcessMessages();
}

void FileProgressWindow::Advance(std::int64_t units) {
    // Negative units count as 0, so done_ never falls.
    done_ += std::max<std::int64_t>(units, 0);
    ShowDone();
}

bool FileProgressWindow::Cancelled() {
    Application->ProcessMessages();
    return cancelled_;
}

void FileProgressWindow::ShowDone() {
    // Work beyond the total leaves the bar full: with a total of 1200, 300 done gives step 250 and
    // 1500 done gives step 1000. A total of 0 shows an empty bar and avoids a division by zero.
    const std::int64_t done = std::min(done_, total_);
    bar_->SetPosition(total_ > 0 ? static_cast<int>(done * kBarSteps / total_) : 0);
}

}  // namespace ux::detail
