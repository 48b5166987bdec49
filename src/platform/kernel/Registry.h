#pragma once
// The registry stand-in: keys of named, typed values under the platform's root
// keys, kept in one text store per root in the user's configuration folder
// (kernel::UserConfigDirectory()/registry/HKEY_CURRENT_USER.ini, ...).
//
// Each key is a section named by its whole path ("Software\RUN\TMainForm"), each
// value a line "name=type:data" with the types sz (text), expand_sz, dword and hex
// (bytes); '%', control characters and blanks at either end are written as %XX, so
// any value reads back as written. Key and value names match without regard to case.
// Every change reaches the file at once (IniStore.h), so another registry object
// sees it at its next call.
//
// TRegistry: one open key at a time (OpenKey / CloseKey); a key path that starts
// with '\' is taken from the root, any other from the open key. The access mask
// decides what is allowed: without KEY_SET_VALUE writes raise ERegistryException,
// without KEY_CREATE_SUB_KEY no key is created. Reading a value that is missing or
// of another type raises ERegistryException, except ReadString of a missing value,
// which gives "".
//
// TRegIniFile: the ini file interface over a key ("file name") of the registry:
// sections are its subkeys, idents their values.
#include <cstdint>
#include <functional>
#include <memory>

#include "platform/runtime/Strings.h"
#include "platform/runtime/SysUtils.h"

namespace kernel::detail {
class IniStore;
}

using HKEY = std::uint32_t;
inline constexpr HKEY HKEY_CLASSES_ROOT = 0x80000000;
inline constexpr HKEY HKEY_CURRENT_USER = 0x80000001;
inline constexpr HKEY HKEY_LOCAL_MACHINE = 0x80000002;
inline constexpr HKEY HKEY_USERS = 0x80000003;
inline constexpr HKEY HKEY_PERFORMANCE_DATA = 0x80000004;
inline constexpr HKEY HKEY_CURRENT_CONFIG = 0x80000005;
inline constexpr HKEY HKEY_DYN_DATA = 0x80000006;

inline constexpr unsigned KEY_QUERY_VALUE = 0x0001;
inline constexpr unsigned KEY_SET_VALUE = 0x0002;
inline constexpr unsigned KEY_CREATE_SUB_KEY = 0x0004;
inline constexpr unsigned KEY_ENUMERATE_SUB_KEYS = 0x0008;
inline constexpr unsigned KEY_READ = 0x20019;
inline constexpr unsigned KEY_WRITE = 0x20006;
inline constexpr unsigned KEY_ALL_ACCESS = 0xF003F;

enum TRegDataType { rdUnknown, rdString, rdExpandString, rdInteger, rdBinary };

class ERegistryException : public Exception {
public:
    using Exception::Exception;
};

class TRegistry : public TObject {
public:
    TRegistry();
    explicit TRegistry(unsigned AAccess);
    ~TRegistry() override;

    HKEY RootKey() const { return root_; }
    // Closes the open key. An unknown root, or a change inside ChangeAsOne or ReadAsOne,
    // raises ERegistryException.
    void SetRootKey(HKEY Value);
    unsigned Access() const { return access_; }
    void SetAccess(unsigned Value) { access_ = Value; }
    // Accepted for compatibility: every change is written at once.
    bool LazyWrite() const { return lazyWrite_; }
    void SetLazyWrite(bool Value) { lazyWrite_ = Value; }
    // Non-zero while a key is open.
    HKEY CurrentKey() const { return open_ ? root_ : 0; }
    // The open key's path from the root, without a leading '\'.
    const AnsiString& CurrentPath() const { return path_; }

    // Opens the key; creates it (and its parents) when CanCreate and the access
    // allows it. False when it does not exist and is not created.
    bool OpenKey(const AnsiString& Key, bool CanCreate);
    bool OpenKeyReadOnly(const AnsiString& Key);
    void CloseKey();
    bool CreateKey(const AnsiString& Key);
    // Deletes the key with all keys below it.
    bool DeleteKey(const AnsiString& Key);
    bool KeyExists(const AnsiString& Key);
    bool HasSubKeys();
    void GetKeyNames(TStrings* Strings);
    void GetValueNames(TStrings* Strings);
    bool ValueExists(const AnsiString& Name);
    bool DeleteValue(const AnsiString& Name);
    TRegDataType GetDataType(const AnsiString& Name);
    // Bytes of the value's data (text: with its terminating NUL); -1 when missing.
    int GetDataSize(const AnsiString& Name);

    AnsiString ReadString(const AnsiString& Name);
    void WriteString(const AnsiString& Name, const AnsiString& Value);
    void WriteExpandString(const AnsiString& Name, const AnsiString& Value);
    int ReadInteger(const AnsiString& Name);
    void WriteInteger(const AnsiString& Name, int Value);
    bool ReadBool(const AnsiString& Name);
    void WriteBool(const AnsiString& Name, bool Value);
    // Stored as the 8 bytes of the double (binary).
    double ReadFloat(const AnsiString& Name);
    void WriteFloat(const AnsiString& Name, double Value);
    // Copies up to BufSize bytes; returns the bytes copied. Raises when the value
    // is missing, is no binary value or is larger than the buffer.
    int ReadBinaryData(const AnsiString& Name, void* Buffer, int BufSize);
    void WriteBinaryData(const AnsiString& Name, const void* Buffer, int BufSize);

    // Runs Changes (writes, new keys and deletions through this object) as one change
    // of the root's file: all of them reach it in one write when Changes return, none
    // when Changes raise (their exception passes on) or the write fails
    // (ERegistryException). Calls inside Changes join it.
    void ChangeAsOne(const std::function<void()>& Changes);
    // Runs Reads (reads through this object) against one version of the root's file:
    // another program's save reaches them wholly or not at all. Calls inside join it.
    // Each read that looks at the file more than once (ReadString, and the reads of
    // TRegIniFile) is such a read of its own, so a value another program deletes
    // meanwhile reads as missing, never as a failure.
    void ReadAsOne(const std::function<void()>& Reads);

protected:
    // The full path of Key as OpenKey reads it.
    AnsiString FullPath(const AnsiString& Key) const;
    // Makes the key of path (from the root) the open key again, whether or not it
    // exists now: another writer may have deleted it, and the next write makes it again.
    void ReturnToKey(const AnsiString& path);
    // The store, read again when another writer changed it. References into it hold
    // only until the next call that may read it again.
    kernel::detail::IniStore& Store();

private:
    bool Exists(const AnsiString& fullPath);
    bool CreatePath(const AnsiString& fullPath);
    void Put(const AnsiString& Name, TRegDataType Type, const std::string& Data);
    bool Get(const AnsiString& Name, TRegDataType& Type, std::string& Data);
    std::string Required(const AnsiString& Name, TRegDataType Type);
    kernel::detail::IniStore& Opened();
    // Runs edit on the file as it is on disk and writes the result (IniStore::Change);
    // failures raise ERegistryException.
    void Change(const std::function<bool(kernel::detail::IniStore& store)>& edit);

    HKEY root_ = HKEY_CURRENT_USER;
    unsigned access_ = KEY_ALL_ACCESS;
    bool lazyWrite_ = true;
    bool open_ = false;
    AnsiString path_;
    std::unique_ptr<kernel::detail::IniStore> store_;
};

class TRegIniFile : public TRegistry {
public:
    // Opens (creating it) the key FileName under HKEY_CURRENT_USER.
    explicit TRegIniFile(const AnsiString& FileName);
    TRegIniFile(const AnsiString& FileName, unsigned AAccess);

    const AnsiString& FileName() const { return fileName_; }

    // Missing section or ident: Default.
    AnsiString ReadString(const AnsiString& Section, const AnsiString& Ident, const AnsiString& Default);
    void WriteString(const AnsiString& Section, const AnsiString& Ident, const AnsiString& Value);
    // A text value is converted (bad text gives Default); a new value is an integer,
    // an existing text value stays text.
    int ReadInteger(const AnsiString& Section, const AnsiString& Ident, int Default);
    void WriteInteger(const AnsiString& Section, const AnsiString& Ident, int Value);
    bool ReadBool(const AnsiString& Section, const AnsiString& Ident, bool Default);
    void WriteBool(const AnsiString& Section, const AnsiString& Ident, bool Value);
    // The value names of a section / the sections / "name=value" lines.
    void ReadSection(const AnsiString& Section, TStrings* Strings);
    void ReadSections(TStrings* Strings);
    void ReadSectionValues(const AnsiString& Section, TStrings* Strings);
    void EraseSection(const AnsiString& Section);
    void DeleteKey(const AnsiString& Section, const AnsiString& Ident);
    using TRegistry::DeleteKey;

private:
    // Runs body with the section's key open (created when create), the old key
    // open again afterwards; false when the section does not exist.
    template <class Body>
    bool InSection(const AnsiString& Section, bool create, Body body);
    // Reads with the section's key open, all of them from one version of the file.
    template <class Body>
    void ReadInSection(const AnsiString& Section, Body body);

    AnsiString fileName_;
};
