#pragma once
// The window "Lambda look-up table" (TForm14): the 101 air/fuel values of the lambda
// table, one every 0.05 V, in five columns of twenty rows from 5.00 V down, with 0.00 V
// alone below the fifth column. "Save values" stores them in the lambda table file and
// puts them into use; "Close" closes the window.
#include "platform/framework/Forms.h"
#include "state/Dimensions.h"

class TButton;
class TEdit;
class TLabel;

class TForm14 : public TForm {
public:
    explicit TForm14(TComponent* AOwner);

    // af_0 .. af_100: the value at N x 0.05 V; volts_0 .. volts_100 beside them.
    TEdit* af_[state::kLambdaFileValues] = {};
    TEdit* volts_[state::kLambdaFileValues] = {};
    TButton* save_lmb_lookup = nullptr;
    TButton* Button1 = nullptr;

    void FormCreate(TObject* Sender);
    void save_lmb_lookupClick(TObject* Sender);
    void Button1Click(TObject* Sender);

private:
    void BuildColumns();
};

// Copies the 101 boxes into lambda_file_values and rebuilds the look-up tables; a box
// that holds no number raises the conversion error and nothing changes.
void lambda_edits_to_table();
