#pragma once
// A list box with a check box, radio button or check mark in front of every item.
//
// - Each item has a state (unchecked, checked, grayed) and an enabled flag, kept in a
//   record per item that is made at the first write of its state, flag or object
//   (an item without one reads unchecked and enabled). The records travel with their
//   items when the list is sorted or re-laid out, and by Exchange and Move.
// - The user toggles the item under the mouse when the press lies on its picture
//   (GetCheckWidth pixels from the item's left edge, or from its right edge with
//   mirrored alignment, where the picture stands), the current item with Space, and
//   sets every enabled item with "+" (checked) and "-" (unchecked). Unchecked goes to
//   grayed when AllowGrayed, else to checked; checked to unchecked; grayed to checked.
// - In radio-button mode exactly one item is checked: checking one unchecks the
//   others, unchecking the checked one is refused, and Loaded checks the first when
//   none is. AllowGrayed reads false in that mode.
// - OnClickCheck runs after a user toggle or "+"/"-"; OnStateChange after any state
//   change of an item (not while the control is loading).
// - SaveStates/RestoreStates keep the states in an ini file or the registry stand-in
//   (section: the control's default section; "Count" and "Item<n>"); with IniStorage
//   set, the form placement saves and restores them with the form.
// - WriteItems/ReadItems store the items with their states and enabled flags in a form
//   stream (CheckItemsStream.h); StreamVersion is the version the stream was written
//   with (0 before versions were written). A damaged stream raises EReadError and
//   leaves the items as they were; states read so fire no OnStateChange.
// - Per-item operations with an index outside the list raise the list index error.
#include <functional>
#include <optional>

#include "widgets/CheckItemsStream.h"
#include "widgets/ListBox.h"

class TBitmap;
class TStream;
class TIniFile;
class TRegIniFile;
class TFormPlacement;
class TIniLink;

enum TCheckKind { ckCheckBoxes, ckRadioButtons, ckCheckMarks };
using TChangeStateEvent = std::function<void(TObject* Sender, int Index)>;

class TUxCheckListBox;

// The items of a check list box: Exchange and Move keep states with their items.
class TCheckListBoxStrings : public TUxListBoxStrings {
public:
    using TUxListBoxStrings::TUxListBoxStrings;
    void Exchange(int Index1, int Index2) override;
    void Move(int CurIndex, int NewIndex) override;
};

class TUxCheckListBox : public TUxCustomListBox {
public:
    explicit TUxCheckListBox(TComponent* AOwner);
    ~TUxCheckListBox() override;

    bool AllowGrayed() const;
    void SetAllowGrayed(bool value) { allowGrayed_ = value; }
    TCheckKind CheckKind() const { return checkKind_; }
    void SetCheckKind(TCheckKind value);
    // Radio-button mode: the first checked item, else -1.
    int CheckedIndex() const;
    void SetCheckedIndex(int value);
    TFormPlacement* IniStorage() const;
    void SetIniStorage(TFormPlacement* value);

    TCheckBoxState State(int Index) const;
    void SetState(int Index, TCheckBoxState value);
    bool Checked(int Index) const;
    void SetChecked(int Index, bool value);
    bool ItemEnabled(int Index) const;
    void SetItemEnabled(int Index, bool value);
    // Sets every item (checkboxes and check marks only), the enabled ones only when
    // EnabledOnly.
    void ApplyState(TCheckBoxState AState, bool EnabledOnly);
    int GetCheckWidth() const { return cellWidth_ + 2; }

    void SaveStates(TIniFile* IniFile);
    void RestoreStates(TIniFile* IniFile);
    void SaveStatesReg(TRegIniFile* IniFile);
    void RestoreStatesReg(TRegIniFile* IniFile);

    void SetItems(TStrings* Value) override;

    // --- Form stream ---
    int StreamVersion() const { return streamVersion_; }
    void SetStreamVersion(int value) { streamVersion_ = value; }
    void WriteItems(TStream* Stream);
    void ReadItems(TStream* Stream);
    // In a component stream: "InternalVersion" (written only without an ancestor) and
    // "Strings" (when ItemsStored says so).
    void DefineProperties(TFiler* Filer) override;
    // Whether the items are worth writing: they differ from those of the ancestor (text
    // without regard to case, state or flag) when it has as many, else there are some.
    bool ItemsStored(TUxCheckListBox* Ancestor);

    // --- Item storage: the records ---
    std::intptr_t GetItemData(int Index) override;
    void SetItemData(int Index, std::intptr_t AData) override;
    void ResetContent() override;
    void DeleteString(int Index) override;

    TNotifyEvent OnClickCheck;
    TChangeStateEvent OnStateChange;

protected:
    std::unique_ptr<TUxListBoxStrings> CreateItemList() override;
    int GetItemWidth(int Index) override;
    void DrawListItem(int index, const TRect& rect, TOwnerDrawState state) override;
    void DrawItem(int Index, TRect Rect, TOwnerDrawState State) override;
    int ListItemHeight() override;
    void KeyPress(char& Key) override;
    void MouseDown(TMouseButton Button, TShiftState Shift, int X, int Y) override;
    void Loaded() override;
    virtual void ClickCheck();
    virtual void ChangeItemState(int Index);
    void ToggleClickCheck(int Index);

private:
    std::vector<ux::TCheckItem> ItemRecords();
    void TakeItems(const std::vector<ux::TCheckItem>& items);
    struct Record;
    Record* FindRecord(int Index) const;
    Record& GetRecord(int Index);
    void DrawCheck(const TRect& R, TCheckBoxState AState, bool AEnabled);
    // The check's strip of an item: at its left edge, or its right edge with mirrored
    // alignment.
    TRect CheckArea(const TRect& ItemRect);
    void InvalidateCheck(int Index);
    void InvalidateItem(int Index);
    void KeepOneChecked();
    void SaveStatesTo(TObject* IniFile, const AnsiString& Section);
    void RestoreStatesFrom(TObject* IniFile, const AnsiString& Section);
    void IniSave();
    void IniLoad();

    bool allowGrayed_ = false;
    TCheckKind checkKind_ = ckCheckBoxes;
    int cellWidth_ = 16;
    int cellHeight_ = 13;
    bool updatingStates_ = false;
    std::optional<int> checkedWhenLoaded_;  // CheckedIndex as a stored form gave it
    bool readingItems_ = false;
    int streamVersion_ = 0;
    std::unique_ptr<TIniLink> iniLink_;
};
