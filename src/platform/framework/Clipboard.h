#pragma once
// The system clipboard, shared with every other program: text, bitmaps and the
// private formats the program registers by name.
//
//     Clipboard()->SetAsText("12.5");                      // replaces what was there
//     if (Clipboard()->HasFormat(CF_TEXT)) value = Clipboard()->AsText();
//     bitmap->Assign(Clipboard());  Clipboard()->Assign(bitmap);
//
//     const UINT icons = RegisterClipboardFormat("Dyno Icon");
//     Clipboard()->Open();                                 // several formats at once:
//     Clipboard()->Assign(bitmap);                         // the first one set while open
//     Clipboard()->SetBuffer(icons, bytes.data(), size);   // empties the clipboard, the
//     Clipboard()->Close();                                // others join it
//
// Outside Open/Close every change replaces the clipboard's contents. A registered
// format travels as the MIME type application/x-qt-windows-mime;value="<name>", the
// name other Qt programs give a format registered under that name.
#include <cstdint>
#include <vector>

#include "platform/kernel/WinTypes.h"
#include "platform/runtime/Component.h"

class QMimeData;

constexpr UINT CF_TEXT = 1;
constexpr UINT CF_BITMAP = 2;
constexpr UINT CF_DIB = 8;
constexpr UINT CF_PALETTE = 9;
constexpr UINT CF_UNICODETEXT = 13;

// The format number of a name (the same name, in any letter case, gives the same
// number, from 0xC000 up); 0 for an empty name.
UINT RegisterClipboardFormat(const AnsiString& Name);
// The name of a registered format ("" for others).
AnsiString GetClipboardFormatName(UINT Format);

class TClipboard : public TPersistent {
public:
    TClipboard();
    ~TClipboard() override;

    // Open/Close nest; what is set while open reaches the system at the last Close.
    void Open();
    void Close();
    // Empties the clipboard.
    void Clear();

    bool HasFormat(UINT Format) const;
    // The formats on the clipboard: CF_TEXT, CF_BITMAP and registered ones.
    int FormatCount() const;
    UINT Formats(int Index) const;

    // The text in Windows-1252 ("" when there is none); characters it cannot hold come
    // out as '?'.
    AnsiString AsText() const;
    void SetAsText(const AnsiString& Value);

    // The bytes of a registered format (empty when it is not there), and setting them.
    std::vector<std::uint8_t> GetBuffer(UINT Format) const;
    void SetBuffer(UINT Format, const void* Buffer, int Size);

    // Puts a bitmap on the clipboard (a TBitmap); anything else raises EConvertError.
    void Assign(TPersistent* Source) override;

protected:
    // Fills a TBitmap with the clipboard's picture (empties it when there is none).
    void AssignTo(TPersistent* Dest) override;

private:
    // The data being put together while open, emptied by the first change.
    QMimeData& Adding();
    const QMimeData* Current() const;
    void Publish();

    int openCount_ = 0;
    QMimeData* pending_ = nullptr;
};

// The program's clipboard object.
TClipboard* Clipboard();
