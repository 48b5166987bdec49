/*
 * Keeps registry keys and values in one ini file per root: a key's full path is a section name,
 * and a value is a line "name=tag:data". Reads go through Store, which refreshes the file's
 * contents first, and writes go through Change, which edits the file under its lock. The open key
 * is held as plain text in path_ and escaped again by NormalPath whenever it has to match a
 * section. TRegIniFile builds on this by opening a section as a subkey for one call and then
 * returning to its own key.
 */
#include "platform/kernel/Registry.h"

#include <cstring>

#include "platform/kernel/Directories.h"
#include "platform/kernel/IniStore.h"
#include "platform/runtime/Conversions.h"
#include "platform/runtime/FileSystem.h"
#include "platform/runtime/StringUtils.h"

using kernel::detail::IniStore;

namespace {

// The name is also the file name of the root's store; null marks a root that SetRootKey refuses.
const char* RootName(HKEY root) {
    switch (root) {
        case HKEY_CLASSES_ROOT: return "HKEY_CLASSES_ROOT";
        case HKEY_CURRENT_USER: return "HKEY_CURRENT_USER";
        case HKEY_LOCAL_MACHINE: return "HKEY_LOCAL_MACHINE";
        case HKEY_USERS: return "HKEY_USERS";
        case HKEY_PERFORMANCE_DATA: return "HKEY_PERFORMANCE_DATA";
        case HKEY_CURRENT_CONFIG: return "HKEY_CURRENT_CONFIG";
        case HKEY_DYN_DATA: return "HKEY_DYN_DATA";
        default: return nullptr;
    }
}

constexpr char kHex[] = "0123456789ABCDEF";

// '%', control bytes, the extra characters and blanks at either end become %XX.
std::string Escape(const std::string& text, const char* extra) {
    std::string out;
    for (std::size_t i = 0; i < text.size(); ++i) {
        const auto c = static_cast<unsigned char>(text[i]);
        // The store drops blanks at the ends of names and values, so these must be escaped to
        // survive: " a b" becomes "%20a b".
        const bool edgeBlank = c == ' ' && (i == 0 || i + 1 == text.size());
        if (c < 0x20 || c == 0x7F || c == '%' || edgeBlank || (c != 0 && std::strchr(extra, c) != nullptr)) {
            out += '%';
            out += kHex[c >> 4];
            out += kHex[c & 15];
        } else {
            out += static_cast<char>(c);
        }
    }
    return out;
}

int HexValue(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    return -1;
}

std::string Unescape(const std::string& text) {
    std::string out;
    for (std::size_t i = 0; i < text.size(); ++i) {
        // A '%' without two hex digits after it stays as it is, so "50%" in a file edited by hand
        // reads as "50%".
        if (text[i] == '%' && i + 2 < text.size() && HexValue(text[i + 1]) >= 0 && HexValue(text[i + 2]) >= 0) {
            out += static_cast<char>(HexValue(text[i + 1]) * 16 + HexValue(text[i + 2]));
            i += 2;
        } else {
            out += text[i];
        }
    }
    return out;
}

// The stored name of a value ("@" for the key's default value).
AnsiString ValueKey(const AnsiString& name) {
    // A value really named "@" is stored as "%40" and so cannot collide with the default value. An
    // escaped '=' cannot end the name early, and an escaped ';' cannot turn the line into a
    // comment.
    return name.IsEmpty() ? AnsiString("@") : AnsiString(Escape(name.str(), "=;[@"));
}

// A key path with its parts escaped and joined by '\', without empty parts.
AnsiString NormalPath(const AnsiString& path) {
    std::string out, part;
    // Runs at each '\' and once after the loop for the last part; empty parts add nothing, so
    // "\Software\\Dyno\" becomes "Software\Dyno".
    auto flush = [&] {
        if (part.empty()) return;
        if (!out.empty()) out += '\\';
        out += Escape(part, "]");
        part.clear();
    };
    for (char c : path.str()) {
        if (c == '\\') flush();
        else part += c;
    }
    flush();
    return AnsiString(out);
}

bool IsBelow(const AnsiString& section, const AnsiString& path) {
    if (path.IsEmpty()) return !section.IsEmpty();
    // AnsiString counts from 1, so this looks at the character just after the prefix. It must be
    // '\': "Software\Dyno" is below "Software", but "Software2" is not, and a path is not below
    // itself.
    return section.Length() > path.Length() && section[path.Length() + 1] == '\\' &&
           AnsiSameText(section.SubString(1, path.Length()), path);
}

const char* TypeTag(TRegDataType type) {
    switch (type) {
        case rdString: return "sz";
        case rdExpandString: return "expand_sz";
        case rdInteger: return "dword";
        case rdBinary: return "hex";
        default: return "";
    }
}

[[noreturn]] void Fail(const char* what, const AnsiString& name) {
    throw ERegistryException(AnsiString(what) + " '" + name + "'");
}

}  // namespace

// ---- TRegistry ------------------------------------------------------------------------

TRegistry::TRegistry() : TRegistry(KEY_ALL_ACCESS) {}

TRegistry::TRegistry(unsigned AAccess) : access_(AAccess) {}

TRegistry::~TRegistry() = default;

void TRegistry::SetRootKey(HKEY Value) {
    if (RootName(Value) == nullptr) throw ERegistryException("Unknown registry root " + IntToHex(Value, 8).str());
    if (Value == root_) return;
    // The store may be running the caller's changes or reads at this moment; dropping it below
    // would destroy it under them.
    if (store_ && (store_->Joining() || store_->Holding()))
        throw ERegistryException("The registry root cannot change inside ChangeAsOne or ReadAsOne");
    // The open path belongs to the old root. The next use makes a store for the new one.
    CloseKey();
    root_ = Value;
    store_.reset();
}

IniStore& TRegistry::Opened() {
    // Made at first use, so choosing another root beforehand makes no store for the default one.
    if (!store_) {
        const std::string folder = fw::sys::JoinPath(kernel::UserConfigDirectory(), "registry");
        store_ = std::make_unique<IniStore>(fw::sys::JoinPath(folder, std::string(RootName(root_)) + ".ini"),
                                            AnsiString("registry ") + RootName(root_), true);
    }
    return *store_;
}

IniStore& TRegistry::Store() {
    // Each call may read the file again, so pointers into the sections from an earlier call must
    // not be used after it.
    IniStore& store = Opened();
    store.Refresh();
    return store;
}

// Store failures reach callers as ERegistryException. An edit must capture by value, since inside
// ChangeAsOne it is applied a second time after the method that made it has returned.
void TRegistry::Change(const std::function<bool(IniStore& store)>& edit) {
    try {
        Opened().Change(edit);
    } catch (const Exception& failure) {
        throw ERegistryException(failure.Message);
    }
}

void TRegistry::ChangeAsOne(const std::function<void()>& Changes) {
    // Tells two failures apart: an exception from Changes itself passes on with its own type,
    // while one raised after they finished, by the lock, read or write, becomes an
    // ERegistryException.
    bool made = false;
    try {
        Opened().AsOne([&] {
            Changes();
            made = true;
        });
    } catch (const Exception& failure) {
        if (!made) throw;
        throw ERegistryException(failure.Message);
    }
}

void TRegistry::ReadAsOne(const std::function<void()>& Reads) { Opened().ReadAsOne(Reads); }

// Gives the escaped section name for a key. With "Software\Dyno" open, "Setup" gives
// "Software\Dyno\Setup", "\Setup" gives "Setup", and an empty key gives the open key itself.
AnsiString TRegistry::FullPath(const AnsiString& Key) const {
    const bool absolute = Key.Length() > 0 && Key[1] == '\\';
    const AnsiString path = NormalPath(Key);
    if (absolute || !open_ || path_.IsEmpty()) return path;
    return path.IsEmpty() ? NormalPath(path_) : NormalPath(path_) + "\\" + path;
}

// A key needs no section of its own: a lone "[Software\Dyno]" makes "Software" exist as well. The
// root, an empty path, always exists.
bool TRegistry::Exists(const AnsiString& fullPath) {
    if (fullPath.IsEmpty()) return true;
    IniStore& store = Store();
    if (store.FindSection(fullPath) != nullptr) return true;
    for (const IniStore::Section& section : store.Sections())
        if (IsBelow(section.name, fullPath)) return true;
    return false;
}

// When this returns false, the key that was open before stays open.
bool TRegistry::OpenKey(const AnsiString& Key, bool CanCreate) {
    const AnsiString full = FullPath(Key);
    if (!Exists(full) && (!CanCreate || !CreatePath(full))) return false;
    open_ = true;
    // Kept unescaped because FullPath escapes it again: "100%" is stored as "100%25", which would
    // otherwise turn into "100%2525" and match nothing.
    path_ = AnsiString(Unescape(full.str()));
    return true;
}

// After success the object keeps KEY_READ, so later writes through it are refused; only a failed
// open gives the old access back.
bool TRegistry::OpenKeyReadOnly(const AnsiString& Key) {
    const unsigned old = access_;
    access_ = KEY_READ;
    if (OpenKey(Key, false)) return true;
    access_ = old;
    return false;
}

// Restores a path saved earlier without looking at the file, so it works even if the key has been
// deleted meanwhile.
void TRegistry::ReturnToKey(const AnsiString& path) {
    open_ = true;
    path_ = path;
}

void TRegistry::CloseKey() {
    open_ = false;
    path_ = AnsiString();
}

bool TRegistry::CreateKey(const AnsiString& Key) {
    const AnsiString full = FullPath(Key);
    return !full.IsEmpty() && (Exists(full) || CreatePath(full));
}

// Adds a section for the full path only; parents without one count as existing through IsBelow.
bool TRegistry::CreatePath(const AnsiString& fullPath) {
    if ((access_ & KEY_CREATE_SUB_KEY) == 0) return false;
    Change([fullPath](IniStore& store) {
        // Looked up again under the lock, as another writer may have made the key since Exists;
        // then there is nothing to write.
        if (store.FindSection(fullPath) != nullptr) return false;
        store.NeedSection(fullPath);
        return true;
    });
    return true;
}

bool TRegistry::DeleteKey(const AnsiString& Key) {
    const AnsiString full = FullPath(Key);
    if (full.IsEmpty() || (access_ & KEY_SET_VALUE) == 0) return false;
    // The edit may run again later (IniStore::AsOne): it owns what it uses.
    auto deleted = std::make_shared<bool>(false);
    // Removes the key with everything below it in one edit. When nothing matches, the edit returns
    // false and the file is not written.
    Change([full, deleted](IniStore& store) {
        *deleted = std::erase_if(store.MutableSections(), [&](const IniStore::Section& s) {
                       return AnsiSameText(s.name, full) || IsBelow(s.name, full);
                   }) > 0;
        return *deleted;
    });
    return *deleted;
}

bool TRegistry::KeyExists(const AnsiString& Key) { return Exists(FullPath(Key)); }

bool TRegistry::HasSubKeys() {
    TStringList names;
    GetKeyNames(&names);
    return names.Count() > 0;
}

void TRegistry::GetKeyNames(TStrings* Strings) {
    Strings->BeginUpdate();
    Strings->Clear();
    if (open_) {
        const AnsiString base = NormalPath(path_);
        for (const IniStore::Section& section : Store().Sections()) {
            if (!IsBelow(section.name, base)) continue;
            // With base "Software" (8 characters) the rest of "Software\Dyno\Setup" starts at 10,
            // giving "Dyno\Setup"; the '\' at 5 then cuts it to "Dyno".
            AnsiString rest = section.name.SubString(base.IsEmpty() ? 1 : base.Length() + 2, section.name.Length());
            const int cut = rest.Pos("\\");
            if (cut > 0) rest = rest.SubString(1, cut - 1);
            const AnsiString name(Unescape(rest.str()));
            // Several sections can lie under one subkey, which is listed once.
            if (Strings->IndexOf(name) < 0) Strings->Add(name);
        }
    }
    Strings->EndUpdate();
}

void TRegistry::GetValueNames(TStrings* Strings) {
    Strings->BeginUpdate();
    Strings->Clear();
    // "@" is compared before unescaping, so the default value is listed as an empty name while a
    // stored "%40" comes out as "@". Comment lines have no name and are passed over.
    if (open_)
        if (IniStore::Section* section = Store().FindSection(NormalPath(path_)))
            for (const IniStore::Line& line : section->lines)
                if (!line.name.IsEmpty()) Strings->Add(line.name == "@" ? AnsiString() : AnsiString(Unescape(line.name.str())));
    Strings->EndUpdate();
}

// Finds a value of the open key and splits it into type and data. Type and Data stay untouched
// when it returns false; a value with a missing or unknown tag is still found, as rdUnknown.
bool TRegistry::Get(const AnsiString& Name, TRegDataType& Type, std::string& Data) {
    if (!open_) return false;
    IniStore& store = Store();
    IniStore::Section* section = store.FindSection(NormalPath(path_));
    IniStore::Line* line = section ? store.FindLine(*section, ValueKey(Name)) : nullptr;
    if (line == nullptr) return false;
    const std::string& text = line->value.str();
    const auto colon = text.find(':');
    const std::string tag = text.substr(0, colon == std::string::npos ? 0 : colon);
    Type = rdUnknown;
    for (TRegDataType t : {rdString, rdExpandString, rdInteger, rdBinary})
        if (tag == TypeTag(t)) Type = t;
    Data = Unescape(colon == std::string::npos ? std::string() : text.substr(colon + 1));
    if (Type == rdBinary) {
        std::string bytes;
        // Two digits make one byte: "0AFF" gives 10 and 255. A character that is no hex digit ends
        // the loop and makes the type rdUnknown.
        for (std::size_t i = 0; i + 1 < Data.size(); i += 2) {
            const int hi = HexValue(Data[i]), lo = HexValue(Data[i + 1]);
            if (hi < 0 || lo < 0) {
                Type = rdUnknown;
                break;
            }
            bytes += static_cast<char>(hi * 16 + lo);
        }
        Data = bytes;
    }
    return true;
}

// Writes the tag, a colon and the data: the string "50%" becomes "sz:50%25" and the bytes 10 and
// 255 become "hex:0AFF".
void TRegistry::Put(const AnsiString& Name, TRegDataType Type, const std::string& Data) {
    if (!open_ || (access_ & KEY_SET_VALUE) == 0) Fail("Failed to set data for", Name);
    std::string text = TypeTag(Type) + std::string(":");
    if (Type == rdBinary) {
        for (unsigned char c : Data) {
            text += kHex[c >> 4];
            text += kHex[c & 15];
        }
    } else {
        // Escaping turns line ends into %0D and %0A, which keeps the value on one line of the
        // file.
        text += Escape(Data, "");
    }
    // The path is fixed now, so an edit applied again at the end of ChangeAsOne still goes to this
    // key even when another is open by then.
    Change([path = NormalPath(path_), key = ValueKey(Name), value = AnsiString(text)](IniStore& store) {
        IniStore::Section& section = store.NeedSection(path);
        // An existing value is replaced in its place and keeps the spelling of its name.
        if (IniStore::Line* line = store.FindLine(section, key)) line->value = value;
        else section.lines.push_back(IniStore::Line{key, value});
        return true;
    });
}

std::string TRegistry::Required(const AnsiString& Name, TRegDataType Type) {
    TRegDataType stored = rdUnknown;
    std::string data;
    if (!Get(Name, stored, data)) Fail("Failed to get data for", Name);
    // An expandable string may be read as a plain one, unexpanded; otherwise the types must be
    // equal.
    const bool text = Type == rdString && (stored == rdString || stored == rdExpandString);
    if (stored != Type && !text) Fail("Invalid data type for", Name);
    return data;
}

bool TRegistry::ValueExists(const AnsiString& Name) {
    TRegDataType type;
    std::string data;
    return Get(Name, type, data);
}

bool TRegistry::DeleteValue(const AnsiString& Name) {
    if (!open_ || (access_ & KEY_SET_VALUE) == 0) return false;
    const AnsiString key = ValueKey(Name);
    auto deleted = std::make_shared<bool>(false);
    // The section stays even when its last value goes, so the key still exists afterwards.
    Change([path = NormalPath(path_), key, deleted](IniStore& store) {
        IniStore::Section* section = store.FindSection(path);
        *deleted = section != nullptr && std::erase_if(section->lines, [&](const IniStore::Line& l) {
                                             return !l.name.IsEmpty() && AnsiSameText(l.name, key);
                                         }) > 0;
        return *deleted;
    });
    return *deleted;
}

TRegDataType TRegistry::GetDataType(const AnsiString& Name) {
    TRegDataType type = rdUnknown;
    std::string data;
    return Get(Name, type, data) ? type : rdUnknown;
}

// Gives -1 for a missing value, 4 for an integer whatever the length of its text, and one more
// than the length for strings, for the terminating zero: "Dyno" gives 5.
int TRegistry::GetDataSize(const AnsiString& Name) {
    TRegDataType type = rdUnknown;
    std::string data;
    if (!Get(Name, type, data)) return -1;
    if (type == rdInteger) return 4;
    return static_cast<int>(data.size()) + (type == rdString || type == rdExpandString ? 1 : 0);
}

AnsiString TRegistry::ReadString(const AnsiString& Name) {
    AnsiString value;
    // The check and the read see one version of the file, so another writer cannot remove the
    // value between them. A missing value gives an empty string; one that is not a string raises.
    ReadAsOne([&] {
        if (ValueExists(Name)) value = AnsiString(Required(Name, rdString));
    });
    return value;
}

void TRegistry::WriteString(const AnsiString& Name, const AnsiString& Value) { Put(Name, rdString, Value.str()); }

void TRegistry::WriteExpandString(const AnsiString& Name, const AnsiString& Value) {
    Put(Name, rdExpandString, Value.str());
}

int TRegistry::ReadInteger(const AnsiString& Name) {
    const std::string data = Required(Name, rdInteger);
    std::int64_t value = 0;
    try {
        // Integers are stored as unsigned text, up to 4294967295, which an int cannot hold; read
        // as 64 bits and narrowed, that text gives -1 again.
        value = StrToInt64(AnsiString(data));
    } catch (const EConvertError&) {
        Fail("Invalid data type for", Name);
    }
    return static_cast<int>(static_cast<std::uint32_t>(value));
}

void TRegistry::WriteInteger(const AnsiString& Name, int Value) {
    Put(Name, rdInteger, std::to_string(static_cast<std::uint32_t>(Value)));
}

bool TRegistry::ReadBool(const AnsiString& Name) { return ReadInteger(Name) != 0; }

void TRegistry::WriteBool(const AnsiString& Name, bool Value) { WriteInteger(Name, Value ? 1 : 0); }

double TRegistry::ReadFloat(const AnsiString& Name) {
    const std::string data = Required(Name, rdBinary);
    // The size is checked first, because memcpy below takes exactly sizeof(double) bytes.
    if (data.size() != sizeof(double)) Fail("Invalid data type for", Name);
    double value = 0;
    std::memcpy(&value, data.data(), sizeof value);
    return value;
}

void TRegistry::WriteFloat(const AnsiString& Name, double Value) {
    WriteBinaryData(Name, &Value, sizeof Value);
}

int TRegistry::ReadBinaryData(const AnsiString& Name, void* Buffer, int BufSize) {
    const std::string data = Required(Name, rdBinary);
    // Data too long for the buffer raises; it is not cut short.
    if (static_cast<int>(data.size()) > BufSize) Fail("Failed to get data for", Name);
    std::memcpy(Buffer, data.data(), data.size());
    return static_cast<int>(data.size());
}

void TRegistry::WriteBinaryData(const AnsiString& Name, const void* Buffer, int BufSize) {
    Put(Name, rdBinary, std::string(static_cast<const char*>(Buffer), static_cast<std::size_t>(BufSize < 0 ? 0 : BufSize)));
}

// ---- TRegIniFile ----------------------------------------------------------------------

TRegIniFile::TRegIniFile(const AnsiString& FileName) : TRegIniFile(FileName, KEY_ALL_ACCESS) {}

TRegIniFile::TRegIniFile(const AnsiString& FileName, unsigned AAccess) : TRegistry(AAccess), fileName_(FileName) {
    // May leave no key open, when the key is missing and AAccess does not allow creating it;
    // InSection then returns false for each call.
    OpenKey(FileName, true);
}

template <class Body>
bool TRegIniFile::InSection(const AnsiString& Section, bool create, Body body) {
    // Without its own key (a read-only object on a key that does not exist) the
    // file has no sections.
    const bool wasOpen = CurrentKey() != 0;
    if (!wasOpen) return false;
    const AnsiString oldPath = CurrentPath();
    // Returns to the object's own key on every way out, also when OpenKey or body raises;
    // otherwise the next section would be looked up below this one.
    struct Back {
        TRegIniFile* self;
        AnsiString path;
        ~Back() { self->ReturnToKey(path); }
    } back{this, oldPath};
    // An empty section name means the object's own key, so body runs there.
    if (!Section.IsEmpty() && !OpenKey(Section, create)) return false;
    body();
    return true;
}

template <class Body>
void TRegIniFile::ReadInSection(const AnsiString& Section, Body body) {
    // Opening the section and all reads in body share one version of the file. When the section is
    // missing body does not run, and the caller's default stands.
    ReadAsOne([&] { InSection(Section, false, body); });
}

AnsiString TRegIniFile::ReadString(const AnsiString& Section, const AnsiString& Ident, const AnsiString& Default) {
    AnsiString result = Default;
    ReadInSection(Section, [&] {
        if (ValueExists(Ident)) result = TRegistry::ReadString(Ident);
    });
    return result;
}

void TRegIniFile::WriteString(const AnsiString& Section, const AnsiString& Ident, const AnsiString& Value) {
    // False means no key was open or the section could not be made; a refusal to write the value
    // is raised by Put itself.
    if (!InSection(Section, true, [&] { TRegistry::WriteString(Ident, Value); }))
        Fail("Failed to set data for", Ident);
}

int TRegIniFile::ReadInteger(const AnsiString& Section, const AnsiString& Ident, int Default) {
    int result = Default;
    ReadInSection(Section, [&] {
        if (!ValueExists(Ident)) return;
        // Numbers kept as text are accepted: "12" gives 12 and "abc" gives Default. Binary data
        // raises in TRegistry::ReadInteger.
        if (GetDataType(Ident) == rdString || GetDataType(Ident) == rdExpandString)
            result = StrToIntDef(TRegistry::ReadString(Ident), Default);
        else
            result = TRegistry::ReadInteger(Ident);
    });
    return result;
}

void TRegIniFile::WriteInteger(const AnsiString& Section, const AnsiString& Ident, int Value) {
    const bool done = InSection(Section, true, [&] {
        // A value already kept as a plain string stays one; a missing value has type rdUnknown and
        // so is made as an integer.
        if (GetDataType(Ident) == rdString) TRegistry::WriteString(Ident, IntToStr(Value));
        else TRegistry::WriteInteger(Ident, Value);
    });
    if (!done) Fail("Failed to set data for", Ident);
}

bool TRegIniFile::ReadBool(const AnsiString& Section, const AnsiString& Ident, bool Default) {
    // The default travels as 1 or 0 and comes back when the value is missing or is text that is no
    // number; any number except 0 is true.
    return ReadInteger(Section, Ident, Default ? 1 : 0) != 0;
}

void TRegIniFile::WriteBool(const AnsiString& Section, const AnsiString& Ident, bool Value) {
    WriteInteger(Section, Ident, Value ? 1 : 0);
}

void TRegIniFile::ReadSection(const AnsiString& Section, TStrings* Strings) {
    Strings->Clear();
    ReadInSection(Section, [&] { GetValueNames(Strings); });
}

void TRegIniFile::ReadSections(TStrings* Strings) { GetKeyNames(Strings); }

void TRegIniFile::ReadSectionValues(const AnsiString& Section, TStrings* Strings) {
    Strings->BeginUpdate();
    Strings->Clear();
    // Names, types and values are read in separate steps, which agree only because they see one
    // version of the file.
    ReadInSection(Section, [&] {
        TStringList names;
        GetValueNames(&names);
        for (int i = 0; i < names.Count(); ++i) {
            const AnsiString name = names[i];
            const TRegDataType type = GetDataType(name);
            // Integers are listed signed, so a stored 4294967295 shows as -1; binary data is
            // listed with nothing after the '='.
            const AnsiString value = type == rdInteger ? IntToStr(TRegistry::ReadInteger(name))
                                     : type == rdBinary ? AnsiString()
                                                        : TRegistry::ReadString(name);
            Strings->Add(name + "=" + value);
        }
    });
    Strings->EndUpdate();
}

// Subkeys of the section go with it; a section that does not exist is no error.
void TRegIniFile::EraseSection(const AnsiString& Section) { TRegistry::DeleteKey(Section); }

void TRegIniFile::DeleteKey(const AnsiString& Section, const AnsiString& Ident) {
    // Opened without creating, so deleting from a missing section does not add it to the file.
    InSection(Section, false, [&] { DeleteValue(Ident); });
}
