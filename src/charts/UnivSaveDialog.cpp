// The save-dialog component over the framework's save dialog.
#include "charts/UnivSaveDialog.h"

#include <memory>

#include "platform/framework/FileDialogs.h"
#include "platform/framework/Forms.h"
#include "platform/runtime/Published.h"
#include "platform/runtime/SysFiles.h"
#include "numerics/NumberScanner.h"
#include "numerics/StreamFunctions.h"
#include "numerics/ZelError.h"

namespace {

const bool kUnivSaveDialogPublished = fw::PublishOnFirstUse([] {
    fw::Publish<TUnivSaveDialog, TComponent>("TUnivSaveDialog")
        .String("Parameters", &TUnivSaveDialog::Parameters, &TUnivSaveDialog::SetParameters)
        .Boolean("UseStandardDialog", &TUnivSaveDialog::UseStandardDialog, &TUnivSaveDialog::SetUseStandardDialog, true)
        .Creatable();
    return true;
});

constexpr int kYes = 6;
constexpr int kNo = 7;

// Blanks, an optional sign, then decimal digits up to the first other character.
int ScanDecimal(const AnsiString& s, int pos) {
    while (pos <= s.Length() && s[pos] == ' ') ++pos;
    bool negative = false;
    if (pos <= s.Length() && (s[pos] == '-' || s[pos] == '+')) negative = s[pos++] == '-';
    long long value = 0;
    // Digits past the bound are skipped without being added, so value stays below 100,000,000,000
    // and cannot overflow.
    for (; pos <= s.Length() && s[pos] >= '0' && s[pos] <= '9'; ++pos)
        if (value < 10'000'000'000LL) value = value * 10 + (s[pos] - '0');
    // The sign is applied before the limits are tested, so the lowest int is reached exactly and
    // longer numbers end at the nearest limit.
    if (negative) value = -value;
    if (value > 2147483647LL) return 2147483647;
    if (value < -2147483647LL - 1) return -2147483647 - 1;
    return static_cast<int>(value);
}

}  // namespace

TUnivSaveDialog::TUnivSaveDialog(TComponent* AOwner) : TComponent(AOwner) {}

// Never returns, so callers need no exit after it; the message is built with the component's name.
void TUnivSaveDialog::Fail(const AnsiString& text) const {
    throw EZelFileSysError(zel::ComponentMessage(Name(), text));
}

AnsiString TUnivSaveDialog::ExtractParamAsString(const AnsiString& Name) const {
    return ScanForXMLAttrib(parameters_, Name);
}

// A missing parameter and an empty one are treated alike: both raise.
AnsiString TUnivSaveDialog::Required(const AnsiString& Name) const {
    const AnsiString value = ExtractParamAsString(Name);
    if (value.IsEmpty()) Fail(Name + " is not specified in property Parameters");
    return value;
}

// Only absence raises: "12abc" gives 12, and text without leading digits gives 0.
int TUnivSaveDialog::ExtractParamAsInt(const AnsiString& Name) const { return ScanDecimal(Required(Name), 1); }

double TUnivSaveDialog::ExtractParamAsDouble(const AnsiString& Name) const {
    int pos = 1;
    return zel::ScanFPNum(Required(Name), true, 3, pos);
}

int TUnivSaveDialog::AskStandardDialog() {
    auto dialog = std::make_unique<TSaveDialog>(nullptr);
    dialog->SetFilter(ExtractParamAsString("filter"));
    dialog->SetTitle(ExtractParamAsString("caption"));
    dialog->SetInitialDir(ExtractParamAsString("initialdir"));
    // Offers the name held, so after a No to overwriting the dialog opens again with the last
    // choice.
    dialog->SetFileName(fileName_);
    bool chosen = false;
    try {
        chosen = dialog->Execute();
    } catch (const Exception& e) {
        // Framework errors are raised again as this component's own error type, with the original
        // message kept inside.
        Fail("Error in standard dialog (" + e.Message + ").");
    }
    // Taken over before the result is looked at, so the name held may change on a cancel too;
    // callers should rely on it only after Execute gives true.
    fileName_ = dialog->FileName();
    const AnsiString ext = ExtractParamAsString("ext");
    // The extension is forced here, before Execute tests for existence, so the test applies to the
    // final name.
    if (!ext.IsEmpty() && !fileName_.IsEmpty()) fileName_ = ChangeFileExt(fileName_, "." + ext);
    return chosen ? mrOk : mrCancel;
}

bool TUnivSaveDialog::FileDoesExist() {
    if (useStandardDialog_) return FileExists(fileName_);
    bool exists = false;
    // Asked only when the program picks the file itself; without a handler the file counts as new
    // and no overwrite question follows.
    if (OnFileCheck) OnFileCheck(this, fileName_, exists);
    return exists;
}

bool TUnivSaveDialog::Execute() {
    for (;;) {
        // Preset to cancel, so a handler that leaves the action alone ends the call with false.
        int action = mrCancel;
        if (!useStandardDialog_) {
            if (!OnFileSelect) Fail("File select dialog is not assigned");
            OnFileSelect(this, parameters_, action, fileName_);
        } else {
            action = AskStandardDialog();
        }
        if (action != mrOk) return false;
        if (!FileDoesExist()) return true;
        // Raised only once an existing file is met, so a missing handler goes unnoticed while the
        // names chosen are new.
        if (!OnOverwrite) Fail("Overwrite dialog is not assigned");
        // Preset to No, so a handler that sets no reply leads back to the file choice and never to
        // an overwrite.
        int reply = kNo;
        OnOverwrite(this, fileName_, reply);
        if (reply == kYes) return true;
        if (reply == mrCancel) return false;
        if (reply != kNo) Fail("Invalid reply argument from overwrite dialog");
    }
}
