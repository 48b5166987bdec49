/*
 * Keeps lists of text lines, each with an object pointer, and converts them to and from plain
 * text, comma text, name=value lines, streams and files. TStrings does this through a few virtual
 * methods, so its algorithms also run on lists that store their lines elsewhere; TStringList
 * stores them in a vector. Changes to a TStringList are bracketed by Changing and Changed, which
 * stay silent while the update count inherited from TStrings is above 0. Its sorted flag promises
 * that the items are in CompareStrings order, which the binary search in Find relies on.
 */
#include "platform/runtime/Strings.h"

#include <algorithm>

#include "platform/runtime/Format.h"
#include "platform/runtime/ResourceStrings.h"
#include "platform/runtime/StringUtils.h"
#include "platform/runtime/Streams.h"
#include "platform/runtime/SysUtils.h"

namespace {

// Keeps a list inside BeginUpdate/EndUpdate for a scope, exceptions included.
class UpdateScope {
public:
    explicit UpdateScope(TStrings& list) : list_(list) { list_.BeginUpdate(); }
    ~UpdateScope() { list_.EndUpdate(); }
    UpdateScope(const UpdateScope&) = delete;
    UpdateScope& operator=(const UpdateScope&) = delete;

private:
    TStrings& list_;
};

// The unsigned comparison keeps accented letters, which may be negative as plain char, from
// passing for blanks.
bool NeedsQuotes(const AnsiString& s) {
    for (char c : s.str())
        if (static_cast<unsigned char>(c) <= ' ' || c == ',' || c == '"') return true;
    return false;
}

// A zero byte does not separate fields when comma text is read, although NeedsQuotes has it quoted
// when written.
bool IsBlankByte(char c) { return c != '\0' && static_cast<unsigned char>(c) <= ' '; }

// Reads a '"'-quoted field at s[i] (doubled quotes stand for one); i ends behind it.
AnsiString ReadQuoted(const std::string& s, std::size_t& i) {
    // Enters with i on the opening quote. For "a""b",c it returns a"b and leaves i on the comma;
    // without a closing quote it takes everything and leaves i at s.size().
    std::string out;
    for (++i; i < s.size(); ++i) {
        if (s[i] != '"') {
            out += s[i];
        } else if (i + 1 < s.size() && s[i + 1] == '"') {
            out += '"';
            ++i;
        } else {
            ++i;
            break;
        }
    }
    return AnsiString(std::move(out));
}

constexpr int kReadBlock = 64 * 1024;

}  // namespace

// ---- TStrings -------------------------------------------------------------------

TObject* TStrings::GetObject(int) const { return nullptr; }

// The object is fetched before Delete removes the line, so that the replacement line keeps it.
void TStrings::Put(int Index, const AnsiString& S) {
    TObject* object = GetObject(Index);
    Delete(Index);
    InsertObject(Index, S, object);
}

// Does nothing by default, matching GetObject's nullptr: a subclass that stores objects overrides
// both.
void TStrings::PutObject(int, TObject*) {}

int TStrings::Add(const AnsiString& S) {
    const int index = GetCount();
    Insert(index, S);
    return index;
}

int TStrings::AddObject(const AnsiString& S, TObject* AObject) {
    const int index = Add(S);
    // Uses the index Add returned, since an overridden Add may place the line somewhere other than
    // the end.
    PutObject(index, AObject);
    return index;
}

void TStrings::InsertObject(int Index, const AnsiString& S, TObject* AObject) {
    Insert(Index, S);
    PutObject(Index, AObject);
}

void TStrings::AddStrings(TStrings* Strings) {
    if (!Strings) return;
    // copied first, so that a list can add itself
    std::vector<std::pair<AnsiString, TObject*>> lines;
    for (int i = 0; i < Strings->GetCount(); ++i) lines.emplace_back(Strings->Get(i), Strings->GetObject(i));
    UpdateScope update(*this);
    // AddObject is virtual, so a sorted TStringList puts each line in its place and applies its
    // Duplicates setting.
    for (const auto& [line, object] : lines) AddObject(line, object);
}

int TStrings::IndexOf(const AnsiString& S) const {
    for (int i = 0; i < GetCount(); ++i)
        if (AnsiCompareText(Get(i), S) == 0) return i;
    return -1;
}

int TStrings::IndexOfObject(TObject* AObject) const {
    for (int i = 0; i < GetCount(); ++i)
        if (GetObject(i) == AObject) return i;
    return -1;
}

int TStrings::IndexOfName(const AnsiString& Name) const {
    for (int i = 0; i < GetCount(); ++i) {
        const AnsiString line = Get(i);
        const int p = line.Pos("=");
        // Pos counts from 1, so "name=value" gives p = 5 and the first 4 characters are compared.
        // A line without '=' never matches, even when it equals Name.
        if (p != 0 && AnsiCompareText(line.SubString(1, p - 1), Name) == 0) return i;
    }
    return -1;
}

// The first line's text and object are saved before Put overwrites them. Objects are set
// separately because Put replaces only the text and keeps the object already at that index.
void TStrings::Exchange(int Index1, int Index2) {
    UpdateScope update(*this);
    const AnsiString s1 = Get(Index1);
    TObject* o1 = GetObject(Index1);
    Put(Index1, Get(Index2));
    PutObject(Index1, GetObject(Index2));
    Put(Index2, s1);
    PutObject(Index2, o1);
}

void TStrings::Move(int CurIndex, int NewIndex) {
    if (CurIndex == NewIndex) return;
    UpdateScope update(*this);
    const AnsiString s = Get(CurIndex);
    TObject* o = GetObject(CurIndex);
    Delete(CurIndex);
    // NewIndex counts in the list after the removal: moving 0 to 2 in A B C D leaves B C D, then
    // gives B C A D.
    InsertObject(NewIndex, s, o);
}

// Compares texts in order; the objects are not looked at.
bool TStrings::Equals(TStrings* Strings) const {
    if (!Strings || Strings->GetCount() != GetCount()) return false;
    for (int i = 0; i < GetCount(); ++i)
        if (Get(i) != Strings->Get(i)) return false;
    return true;
}

AnsiString TStrings::Text() const {
    std::string out;
    for (int i = 0; i < GetCount(); ++i) {
        out += Get(i).str();
        out += "\r\n";
    }
    return AnsiString(std::move(out));
}

void TStrings::SetText(const AnsiString& Value) {
    UpdateScope update(*this);
    Clear();
    const std::string& s = Value.str();
    std::size_t start = 0;
    // A line break ends a line and does not start another: "a" CR LF gives one line, and "a" CR LF
    // CR LF "b" gives "a", an empty line and "b". Empty text gives no lines.
    while (start < s.size()) {
        std::size_t end = s.find_first_of("\r\n", start);
        if (end == std::string::npos) end = s.size();
        Add(AnsiString(s.substr(start, end - start)));
        if (end < s.size() && s[end] == '\r') ++end;
        if (end < s.size() && s[end] == '\n') ++end;
        start = end;
    }
}

AnsiString TStrings::CommaText() const {
    const int count = GetCount();
    // A single empty line is written as two quotes to tell it from an empty list, which gives
    // empty text.
    if (count == 1 && Get(0).IsEmpty()) return "\"\"";
    std::string out;
    for (int i = 0; i < count; ++i) {
        if (i > 0) out += ',';
        const AnsiString line = Get(i);
        out += NeedsQuotes(line) ? AnsiQuotedStr(line, '"').str() : line.str();
    }
    return AnsiString(std::move(out));
}

// Blanks separate fields as commas do, so a b,"c d" gives the three lines a, b and c d.
void TStrings::SetCommaText(const AnsiString& Value) {
    UpdateScope update(*this);
    Clear();
    const std::string& s = Value.str();
    std::size_t i = 0;
    while (i < s.size() && IsBlankByte(s[i])) ++i;
    while (i < s.size()) {
        if (s[i] == '"') {
            Add(ReadQuoted(s, i));
        } else {
            const std::size_t start = i;
            while (i < s.size() && !IsBlankByte(s[i]) && s[i] != ',') ++i;
            // Adds an empty line when the field starts right at a comma: a,,b gives a, an empty
            // line and b.
            Add(AnsiString(s.substr(start, i - start)));
        }
        while (i < s.size() && IsBlankByte(s[i])) ++i;
        // Takes at most one comma per field. This also moves i on after an empty field, without
        // which the loop would not end.
        if (i < s.size() && s[i] == ',') {
            ++i;
            while (i < s.size() && IsBlankByte(s[i])) ++i;
        }
    }
}

AnsiString TStrings::Names(int Index) const {
    const AnsiString line = Get(Index);
    const int p = line.Pos("=");
    return p == 0 ? AnsiString() : line.SubString(1, p - 1);
}

AnsiString TStrings::Values(const AnsiString& Name) const {
    const int index = IndexOfName(Name);
    if (index < 0) return {};
    const AnsiString line = Get(index);
    return line.SubString(line.Pos("=") + 1, line.Length());
}

// An existing line is found without regard to case but rewritten with the spelling passed in Name.
// A new one is first added empty, then filled by Put at the index Add gave.
void TStrings::SetValues(const AnsiString& Name, const AnsiString& Value) {
    int index = IndexOfName(Name);
    if (Value.IsEmpty()) {
        if (index >= 0) Delete(index);
        return;
    }
    if (index < 0) index = Add("");
    Put(index, Name + "=" + Value);
}

void TStrings::BeginUpdate() {
    // Called before the count rises, so TStringList::Changing still sees 0 and can fire
    // OnChanging. If that throws, the count is unchanged.
    if (updateCount_ == 0) SetUpdateState(true);
    ++updateCount_;
}

void TStrings::EndUpdate() {
    if (updateCount_ == 0) return;  // unmatched: ignore rather than silence the list for good
    // The count drops first, so TStringList::Changed sees 0 and fires OnChange once for the whole
    // batch.
    if (--updateCount_ == 0) SetUpdateState(false);
}

void TStrings::SetUpdateState(bool) {}

void TStrings::Assign(TPersistent* Source) {
    if (auto* source = dynamic_cast<TStrings*>(Source)) {
        // Without this test, Clear would empty the source before its lines were copied.
        if (source == this) return;
        UpdateScope update(*this);
        Clear();
        AddStrings(source);
        return;
    }
    TPersistent::Assign(Source);
}

void TStrings::LoadFromStream(TStream* Stream) {
    // the whole text first, so a failing read leaves the lines as they were
    std::string bytes;
    std::vector<char> block(kReadBlock);
    // Blocks are joined before the text is split, so a CR LF cut by a block boundary still counts
    // as one break.
    for (int n; (n = Stream->Read(block.data(), kReadBlock)) > 0;) bytes.append(block.data(), static_cast<std::size_t>(n));
    SetText(AnsiString(std::move(bytes)));
}

void TStrings::SaveToStream(TStream* Stream) {
    const AnsiString text = Text();
    const std::string& bytes = text.str();
    std::size_t done = 0;
    while (done < bytes.size()) {
        // WriteBuffer takes an int count, so the text goes out in blocks: 150000 bytes are written
        // as 65536, 65536 and 18928.
        const auto n = static_cast<int>(std::min<std::size_t>(bytes.size() - done, kReadBlock));
        Stream->WriteBuffer(bytes.data() + done, n);
        done += static_cast<std::size_t>(n);
    }
}

void TStrings::LoadFromFile(const AnsiString& FileName) {
    TFileStream file(FileName, fmOpenRead | fmShareDenyWrite);
    LoadFromStream(&file);
}

void TStrings::SaveToFile(const AnsiString& FileName) {
    // SaveToStream is virtual, so a subclass that overrides it also decides what the file holds.
    SaveFileSafely(FileName, [this](TStream& file) { SaveToStream(&file); });
}

// ---- TStringList ----------------------------------------------------------------

TStringList::~TStringList() {
    // With both handlers cleared, Changing and Changed have nobody left to call during the rest of
    // the destruction.
    OnChange = nullptr;
    OnChanging = nullptr;
}

void TStringList::CheckIndex(int Index) const {
    if (Index < 0 || Index >= GetCount()) throw EStringListError(Format(SListIndexError, Index));
}

AnsiString TStringList::Get(int Index) const {
    CheckIndex(Index);
    return items_[static_cast<std::size_t>(Index)].text;
}

TObject* TStringList::GetObject(int Index) const {
    CheckIndex(Index);
    return items_[static_cast<std::size_t>(Index)].object;
}

void TStringList::Put(int Index, const AnsiString& S) {
    if (sorted_) throw EStringListError(SSortedListError);
    // The checks come before Changing, so a rejected call fires no event.
    CheckIndex(Index);
    Changing();
    items_[static_cast<std::size_t>(Index)].text = S;
    Changed();
}

// Allowed on a sorted list, because the order depends on the text alone.
void TStringList::PutObject(int Index, TObject* AObject) {
    CheckIndex(Index);
    Changing();
    items_[static_cast<std::size_t>(Index)].object = AObject;
    Changed();
}

void TStringList::Clear() {
    if (items_.empty()) return;
    Changing();
    items_.clear();
    Changed();
}

void TStringList::Delete(int Index) {
    CheckIndex(Index);
    Changing();
    // Drops the stored pointer only; the object itself is not freed.
    items_.erase(items_.begin() + Index);
    Changed();
}

void TStringList::Insert(int Index, const AnsiString& S) {
    if (sorted_) throw EStringListError(SSortedListError);
    InsertItem(Index, S, nullptr);
}

// Index may equal the count, which appends. There is no sorted check here: AddObject relies on
// that to insert at the place Find gave.
void TStringList::InsertItem(int Index, const AnsiString& S, TObject* AObject) {
    if (Index < 0 || Index > GetCount()) throw EStringListError(Format(SListIndexError, Index));
    Changing();
    items_.insert(items_.begin() + Index, Item{S, AObject});
    Changed();
}

int TStringList::Add(const AnsiString& S) { return AddObject(S, nullptr); }

int TStringList::AddObject(const AnsiString& S, TObject* AObject) {
    int index = GetCount();
    // Find sets index even when it finds nothing: adding b to a, c gives 1. An unsorted list skips
    // Find, so the line goes to the end and Duplicates has no effect. With dupIgnore the existing
    // line keeps its own object and AObject is dropped.
    if (sorted_ && Find(S, index)) {
        if (duplicates_ == dupIgnore) return index;
        if (duplicates_ == dupError) throw EStringListError(SDuplicateString);
    }
    InsertItem(index, S, AObject);
    return index;
}

int TStringList::IndexOf(const AnsiString& S) const {
    if (sorted_) {
        int index = 0;
        return Find(S, index) ? index : -1;
    }
    for (int i = 0; i < GetCount(); ++i)
        if (CompareStrings(items_[static_cast<std::size_t>(i)].text, S) == 0) return i;
    return -1;
}

void TStringList::Exchange(int Index1, int Index2) {
    CheckIndex(Index1);
    CheckIndex(Index2);
    Changing();
    std::swap(items_[static_cast<std::size_t>(Index1)], items_[static_cast<std::size_t>(Index2)]);
    Changed();
}

// Needs items in CompareStrings order. In a, c, e a search for c gives true and 1, d gives false
// and 2, and z gives false and 3, the count. Among equal lines it stops at the first.
bool TStringList::Find(const AnsiString& S, int& Index) const {
    const auto it = std::lower_bound(items_.begin(), items_.end(), S, [this](const Item& item, const AnsiString& key) {
        return CompareStrings(item.text, key) < 0;
    });
    Index = static_cast<int>(it - items_.begin());
    return it != items_.end() && CompareStrings(it->text, S) == 0;
}

void TStringList::Sort() {
    if (sorted_ || items_.size() < 2) return;
    Changing();
    std::stable_sort(items_.begin(), items_.end(),
                     [this](const Item& a, const Item& b) { return CompareStrings(a.text, b.text) < 0; });
    Changed();
}

void TStringList::CustomSort(const TStringListSortCompare& Compare) {
    if (sorted_ || items_.size() < 2 || !Compare) return;
    Changing();
    // Heap sort through indexes: Compare sees the lines where they stand, and a
    // comparison that contradicts itself cannot send the sort outside the list.
    const int n = GetCount();
    // The indexes mean current positions, and lines move between calls, so Compare has to read
    // them from the list each time. It must not add or remove lines, as n is fixed for the whole
    // sort.
    const auto less = [&](int a, int b) { return Compare(this, a, b) < 0; };
    const auto swapLines = [&](int a, int b) {
        std::swap(items_[static_cast<std::size_t>(a)], items_[static_cast<std::size_t>(b)]);
    };
    // Moves the line at root down until neither child is greater, staying below end. The children
    // of root are 2 * root + 1 and the one after it, and the greater of them moves up.
    const auto siftDown = [&](int root, int end) {
        for (int child; (child = 2 * root + 1) < end; root = child) {
            if (child + 1 < end && less(child, child + 1)) ++child;
            if (!less(root, child)) return;
            swapLines(root, child);
        }
    };
    // Builds the heap from the last line that has a child: with n = 5 that is index 1, whose
    // children are 3 and 4.
    for (int start = n / 2 - 1; start >= 0; --start) siftDown(start, n);
    for (int end = n - 1; end > 0; --end) {
        // The greatest remaining line goes to the end of the unsorted part, which then shrinks by
        // one. Equal lines may change their order, unlike in Sort.
        swapLines(0, end);
        siftDown(0, end);
    }
    Changed();
}

void TStringList::SetSorted(bool Value) {
    if (sorted_ == Value) return;
    // Sorts before the flag is set, since Sort returns at once on a list marked sorted. Clearing
    // the flag leaves the lines where they are.
    if (Value) Sort();
    sorted_ = Value;
}

void TStringList::SetCaseSensitive(bool Value) {
    if (caseSensitive_ == Value) return;
    caseSensitive_ = Value;
    if (sorted_) {
        // The new case rule can change the order Find depends on, so the list is sorted again; the
        // flag is lowered meanwhile because Sort would otherwise do nothing.
        sorted_ = false;
        Sort();
        sorted_ = true;
    }
}

void TStringList::SetUpdateState(bool Updating) {
    if (Updating) Changing();
    else Changed();
}

void TStringList::Changed() {
    if (UpdateCount() == 0 && OnChange) OnChange(this);
}

void TStringList::Changing() {
    if (UpdateCount() == 0 && OnChanging) OnChanging(this);
}

// Find, Sort and IndexOf share this comparison, so searching and ordering follow the same case
// rule.
int TStringList::CompareStrings(const AnsiString& S1, const AnsiString& S2) const {
    return caseSensitive_ ? AnsiCompareStr(S1, S2) : AnsiCompareText(S1, S2);
}
