#pragma once
// The numerical table of the evaluated curves (TForm3, "Numerical graph representation"):
// one table per slot of rpm (or speed) against power or torque, filled by "Update" from
// the curves the last graph-page update left, printed by "Print" on the printer (the
// print settings window's font). The rows are evaluation::TableRows.
#include <vector>

#include "evaluation/core/NumericalTable.h"
#include "platform/framework/Forms.h"
#include "platform/runtime/AnsiString.h"
#include "state/Dimensions.h"

class TButton;
class TLabel;
class TMemo;
class TRadioButton;
class TRadioGroup;

// The table text of each slot as "Update" built it last.
extern AnsiString numeric_table_texts[state::kSlots];

class TForm3 : public TForm {
public:
    explicit TForm3(TComponent* AOwner);

    TLabel* Label9 = nullptr;
    TLabel* Label10 = nullptr;
    TLabel* Label11 = nullptr;
    TLabel* Label12 = nullptr;
    TLabel* Label1 = nullptr;
    TLabel* Label2 = nullptr;
    TLabel* Label3 = nullptr;
    TLabel* Label4 = nullptr;
    TLabel* Label5 = nullptr;
    TLabel* Label6 = nullptr;
    TLabel* Label7 = nullptr;
    TLabel* Label8 = nullptr;
    TMemo* list1 = nullptr;
    TMemo* list2 = nullptr;
    TMemo* list3 = nullptr;
    TMemo* list4 = nullptr;
    TRadioButton* hpbox = nullptr;
    TRadioButton* tqbox = nullptr;
    TRadioGroup* rpmdivision = nullptr;
    TButton* update = nullptr;
    TButton* printtext = nullptr;
    TButton* Button1 = nullptr;

    // The text box, x caption and value caption of slot 0..3.
    TMemo* List(int slot) const;
    TLabel* XCaption(int slot) const;
    TLabel* ValueCaption(int slot) const;

    // The rows of slot 0..3 from its current curves and the window's choices.
    std::vector<evaluation::TableRow> SlotRows(int slot) const;
    evaluation::TableCaptions Captions() const;

    void updateClick(TObject* Sender);
    void printtextClick(TObject* Sender);
    void Button1Click(TObject* Sender);
};
