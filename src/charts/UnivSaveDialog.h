#pragma once
// TUnivSaveDialog: asks for the name of a file to be written and settles what
// happens when it exists. It shows the framework's save dialog configured from a
// parameter text (filter="..." ext="..." caption="..." initialdir="..."), or hands
// the choice to the program through OnFileSelect. OnFileCheck may replace the
// existence test; OnOverwrite decides about an existing file: Yes (6) takes it,
// No (7) asks for a name again, Cancel (2) gives up.
//
// A forced extension replaces only the chosen name's last extension
// ("my.report.dat" with ext="txt" becomes "my.report.txt").
#include <functional>

#include "platform/runtime/Component.h"

class TUnivSaveDialog;

using TOnFileSelectEvent = std::function<void(TUnivSaveDialog* Sender, const AnsiString& Parameters,
                                              int& UserAction, AnsiString& SelectedFileName)>;
using TOnFileCheckEvent = std::function<void(TUnivSaveDialog* Sender, const AnsiString& FileName, bool& FileDoesExist)>;
using TOnOverwriteEvent = std::function<void(TUnivSaveDialog* Sender, const AnsiString& FileName, int& OverwriteReply)>;

class TUnivSaveDialog : public TComponent {
public:
    explicit TUnivSaveDialog(TComponent* AOwner);

    const AnsiString& Parameters() const { return parameters_; }
    void SetParameters(const AnsiString& v) { parameters_ = v; }
    const AnsiString& FileName() const { return fileName_; }
    void SetFileName(const AnsiString& v) { fileName_ = v; }
    bool UseStandardDialog() const { return useStandardDialog_; }
    void SetUseStandardDialog(bool v) { useStandardDialog_ = v; }

    TOnFileSelectEvent OnFileSelect;
    TOnFileCheckEvent OnFileCheck;
    TOnOverwriteEvent OnOverwrite;

    // True with a name that may be written in FileName; false when cancelled.
    bool Execute();
    AnsiString ExtractParamAsString(const AnsiString& Name) const;
    int ExtractParamAsInt(const AnsiString& Name) const;        // raises when missing or empty
    double ExtractParamAsDouble(const AnsiString& Name) const;  // likewise

private:
    int AskStandardDialog();
    bool FileDoesExist();
    AnsiString Required(const AnsiString& Name) const;
    [[noreturn]] void Fail(const AnsiString& text) const;

    AnsiString parameters_;
    AnsiString fileName_;
    bool useStandardDialog_ = true;
};
