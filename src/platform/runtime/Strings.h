#pragma once
// TStrings, the abstract list of text lines with an object per line that edits,
// list boxes and settings share, and TStringList, the one that holds its lines.
//
// A subclass of TStrings supplies Get, GetCount, Clear, Delete and Insert (and
// GetObject / PutObject / Put / SetUpdateState where it has them); everything else
// is built on those. Indexes run from 0.
//
// Text joins the lines with CR LF after each; setting it splits at CR LF, LF or CR.
// CommaText quotes a line with '"' when it holds a blank, a comma or a quote.
// Names and Values read lines of the form name=value.
#include <functional>
#include <vector>

#include "platform/runtime/Component.h"

class TStream;

class TStrings : public TPersistent {
public:
    // The core a subclass provides.
    virtual AnsiString Get(int Index) const = 0;
    virtual int GetCount() const = 0;
    virtual TObject* GetObject(int Index) const;
    virtual void Put(int Index, const AnsiString& S);
    virtual void PutObject(int Index, TObject* AObject);
    virtual void Clear() = 0;
    virtual void Delete(int Index) = 0;
    virtual void Insert(int Index, const AnsiString& S) = 0;

    // Adds at the end (a sorted list: at its place); returns the index.
    virtual int Add(const AnsiString& S);
    virtual int AddObject(const AnsiString& S, TObject* AObject);
    void InsertObject(int Index, const AnsiString& S, TObject* AObject);
    void AddStrings(TStrings* Strings);
    void Append(const AnsiString& S) { Add(S); }
    // First line equal to S ignoring case (locale-aware), -1 when none.
    virtual int IndexOf(const AnsiString& S) const;
    int IndexOfObject(TObject* AObject) const;
    int IndexOfName(const AnsiString& Name) const;
    virtual void Exchange(int Index1, int Index2);
    virtual void Move(int CurIndex, int NewIndex);
    bool Equals(TStrings* Strings) const;

    int Count() const { return GetCount(); }
    AnsiString Strings(int Index) const { return Get(Index); }
    void SetStrings(int Index, const AnsiString& S) { Put(Index, S); }
    AnsiString operator[](int Index) const { return Get(Index); }
    TObject* Objects(int Index) const { return GetObject(Index); }
    void SetObjects(int Index, TObject* AObject) { PutObject(Index, AObject); }

    virtual AnsiString Text() const;
    virtual void SetText(const AnsiString& Value);
    AnsiString CommaText() const;
    void SetCommaText(const AnsiString& Value);
    // The part before the first '=' of line Index (empty when it has none).
    AnsiString Names(int Index) const;
    // The part after "Name=" of the first line with that name (case-insensitive).
    AnsiString Values(const AnsiString& Name) const;
    // Replaces or adds "Name=Value"; an empty Value deletes the line.
    void SetValues(const AnsiString& Name, const AnsiString& Value);

    // Nested: only the outermost pair tells SetUpdateState (true, then false).
    void BeginUpdate();
    void EndUpdate();

    void Assign(TPersistent* Source) override;

    // The lines from the stream's position to its end.
    virtual void LoadFromStream(TStream* Stream);
    virtual void SaveToStream(TStream* Stream);
    void LoadFromFile(const AnsiString& FileName);
    // Replaces the file only once the new one is complete (SaveFileSafely).
    void SaveToFile(const AnsiString& FileName);

protected:
    virtual void SetUpdateState(bool Updating);
    int UpdateCount() const { return updateCount_; }

private:
    int updateCount_ = 0;
};

enum TDuplicates { dupIgnore, dupAccept, dupError };

class TStringList;
// < 0, 0 or > 0 for lines Index1 and Index2 of List.
using TStringListSortCompare = std::function<int(TStringList* List, int Index1, int Index2)>;

class TStringList : public TStrings {
public:
    TStringList() = default;
    ~TStringList() override;

    AnsiString Get(int Index) const override;
    int GetCount() const override { return static_cast<int>(items_.size()); }
    TObject* GetObject(int Index) const override;
    // EStringListError on a sorted list.
    void Put(int Index, const AnsiString& S) override;
    void PutObject(int Index, TObject* AObject) override;
    void Clear() override;
    void Delete(int Index) override;
    // EStringListError on a sorted list.
    void Insert(int Index, const AnsiString& S) override;
    // On a sorted list: dupIgnore returns the existing line's index, dupError raises
    // EStringListError, dupAccept adds before the equal lines.
    int Add(const AnsiString& S) override;
    int AddObject(const AnsiString& S, TObject* AObject) override;
    int IndexOf(const AnsiString& S) const override;
    void Exchange(int Index1, int Index2) override;

    // Binary search of a sorted list: true when found; Index is the line's index or
    // where S would be inserted.
    bool Find(const AnsiString& S, int& Index) const;
    // Orders the lines (locale order, case by CaseSensitive); stable.
    virtual void Sort();
    void CustomSort(const TStringListSortCompare& Compare);

    bool Sorted() const { return sorted_; }
    void SetSorted(bool Value);
    TDuplicates Duplicates() const { return duplicates_; }
    void SetDuplicates(TDuplicates Value) { duplicates_ = Value; }
    bool CaseSensitive() const { return caseSensitive_; }
    void SetCaseSensitive(bool Value);

    TNotifyEvent OnChange;
    TNotifyEvent OnChanging;

protected:
    void SetUpdateState(bool Updating) override;
    virtual void Changed();
    virtual void Changing();
    int CompareStrings(const AnsiString& S1, const AnsiString& S2) const;

private:
    struct Item {
        AnsiString text;
        TObject* object = nullptr;
    };
    void CheckIndex(int Index) const;
    void InsertItem(int Index, const AnsiString& S, TObject* AObject);

    std::vector<Item> items_;
    bool sorted_ = false;
    bool caseSensitive_ = false;
    TDuplicates duplicates_ = dupIgnore;
};
