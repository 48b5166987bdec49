#pragma once
// The form storage: a form placement (Placement.h) that also saves and restores
// chosen published properties of the form's components (StoredProps, lines
// "Component.Property") and named values of the program's own (StoredValues),
// in the same section, when the placement is saved and restored.
//
//     storage->StoredProps()->Add("NameEdit.Text");
//     storage->SetStoredValue("Runs", 5);    // read back as the text "5"
//
// Properties are written as PropsStorage.h describes. A property that cannot be
// read when saving keeps its line stored before, and one the component refuses when
// restoring stays as it was; the others are saved or restored all the same, and then
// the save or restore raises EStoredValueError naming the lines (Placement.h). A value is written as its
// text under its Name, scrambled by XorEncode when it has a KeyString (the key is
// the program's own); a restored value is always a text. Texts come back exactly,
// with line breaks and blanks at either end.
#include "platform/runtime/Collections.h"
#include "platform/runtime/Strings.h"
#include "platform/runtime/Variants.h"
#include "utilities/Placement.h"

class TFormStorage;
class TStoredValue;
class TStoredValues;

using TStoredValueEvent = std::function<void(TStoredValue* Sender, Variant& Value)>;

class TStoredValue : public TCollectionItem {
public:
    explicit TStoredValue(TCollection* Collection);

    void Assign(TPersistent* Source) override;
    void Clear() { value_ = Variant(); }
    virtual void Save();
    virtual void Restore();
    TStoredValues* StoredValues() const;

    const AnsiString& Name() const { return name_; }
    // A name another item has already (letters compared without case) raises
    // Exception "String list does not allow duplicates" and keeps the old name.
    void SetName(const AnsiString& value) { SetDisplayNameImpl(value); }
    const Variant& Value() const { return value_; }
    void SetValue(const Variant& value) { value_ = value; }
    const AnsiString& KeyString() const { return keyString_; }
    void SetKeyString(const AnsiString& value) { keyString_ = value; }

    TStoredValueEvent OnSave;
    TStoredValueEvent OnRestore;

protected:
    AnsiString GetDisplayName() const override;
    void SetDisplayNameImpl(const AnsiString& Value) override;

private:
    AnsiString name_;
    Variant value_;
    AnsiString keyString_;
};

class TStoredValues : public TOwnedCollection {
public:
    explicit TStoredValues(TPersistent* AOwner);

    TFormPlacement* Storage() const { return storage_; }
    void SetStorage(TFormPlacement* value) { storage_ = value; }
    TStoredValue* Items(int Index) const { return static_cast<TStoredValue*>(TCollection::Items(Index)); }
    int IndexOf(const AnsiString& Name) const;
    // The item of that name, null when none.
    TStoredValue* GetValue(const AnsiString& Name) const;
    // Copies Value into the item of that name (nothing when there is none).
    void SetValue(const AnsiString& Name, TStoredValue* Value);
    // The value of that name; null (Variant of varNull) when none.
    Variant GetStoredValue(const AnsiString& Name) const;
    void SetStoredValue(const AnsiString& Name, const Variant& Value);
    virtual void SaveValues();
    virtual void RestoreValues();

private:
    TFormPlacement* storage_ = nullptr;
};

class TFormStorage : public TFormPlacement {
public:
    explicit TFormStorage(TComponent* AOwner);
    ~TFormStorage() override;

    TStrings* StoredProps() { return &storedProps_; }
    void SetStoredProps(TStrings* value);
    TStoredValues* StoredValues() { return &storedValues_; }
    void SetStoredValues(TStoredValues* value) { storedValues_.Assign(value); }
    Variant GetStoredValue(const AnsiString& Name) const { return storedValues_.GetStoredValue(Name); }
    void SetStoredValue(const AnsiString& Name, const Variant& Value) { storedValues_.SetStoredValue(Name, Value); }

    // Renames the lines after their components (before the form is written out).
    void WriteState();

protected:
    void Loaded() override;
    void Notification(TComponent* AComponent, TOperation Operation) override;
    void SavePlacement() override;
    void RestorePlacement() override;
    virtual void SaveProperties();
    virtual void RestoreProperties();

private:
    TStringList storedProps_;
    TStoredValues storedValues_{this};
};
