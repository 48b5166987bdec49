// The clipboard over QClipboard: one QMimeData per change (or per Open/Close
// bracket) handed to the system, registered formats by their Qt MIME type.
#include "platform/framework/Clipboard.h"

#include <algorithm>
#include <cstring>
#include <map>
#include <string>

#include <QClipboard>
#include <QGuiApplication>
#include <QImage>
#include <QMimeData>

#include "platform/framework/QtBridge.h"
#include "platform/graphics/Bitmap.h"
#include "platform/graphics/Canvas.h"
#include "platform/runtime/StringUtils.h"

namespace {

constexpr UINT kFirstRegistered = 0xC000;

std::vector<std::string>& FormatNames() {
    static std::vector<std::string> names;
    return names;
}

// Gives an empty string for a number that was not registered, built-in ones such as CF_TEXT
// included; callers take that as "no such format".
QString MimeOf(UINT format) {
    const AnsiString name = GetClipboardFormatName(format);
    if (name.IsEmpty()) return QString();
    return "application/x-qt-windows-mime;value=\"" + fw::detail::QText(name) + "\"";
}

// Null when the program has no GUI application object; Publish then discards the data and Current
// finds nothing.
QClipboard* System() {
    return qobject_cast<QGuiApplication*>(QCoreApplication::instance()) ? QGuiApplication::clipboard() : nullptr;
}

}  // namespace

UINT RegisterClipboardFormat(const AnsiString& Name) {
    if (Name.IsEmpty()) return 0;
    auto& names = FormatNames();
    // A name's place in the list is its number: the second name registered gets 0xC001. Names are
    // only ever appended, so a number once given stays valid.
    for (std::size_t i = 0; i < names.size(); ++i)
        if (AnsiCompareText(names[i].c_str(), Name) == 0) return kFirstRegistered + static_cast<UINT>(i);
    names.push_back(Name.c_str());
    return kFirstRegistered + static_cast<UINT>(names.size() - 1);
}

AnsiString GetClipboardFormatName(UINT Format) {
    const auto& names = FormatNames();
    // The lower bound is tested first because the unsigned subtraction would wrap for smaller
    // numbers.
    if (Format < kFirstRegistered || Format - kFirstRegistered >= names.size()) return AnsiString();
    return AnsiString(names[Format - kFirstRegistered]);
}

TClipboard::TClipboard() = default;

TClipboard::~TClipboard() { delete pending_; }

void TClipboard::Open() { ++openCount_; }

void TClipboard::Close() {
    // A Close without an Open is ignored, so the count cannot go negative.
    if (openCount_ == 0) return;
    if (--openCount_ == 0) Publish();
}

void TClipboard::Publish() {
    // A bracket in which nothing was set leaves the system's clipboard as it was.
    if (!pending_) return;
    QMimeData* data = pending_;
    pending_ = nullptr;
    if (QClipboard* clipboard = System()) clipboard->setMimeData(data);  // the system owns it now
    else delete data;
}

QMimeData& TClipboard::Adding() {
    if (!pending_) pending_ = new QMimeData;  // the first change empties the clipboard
    return *pending_;
}

// While changes are being gathered, reads see those and not the system's contents; before the
// first change in a bracket they still see the system's.
const QMimeData* TClipboard::Current() const {
    if (pending_) return pending_;
    QClipboard* clipboard = System();
    return clipboard ? clipboard->mimeData() : nullptr;
}

void TClipboard::Clear() {
    Open();
    delete pending_;
    // An empty object, not null, since Publish skips null and the old contents would stay.
    pending_ = new QMimeData;
    Close();
}

bool TClipboard::HasFormat(UINT Format) const {
    const QMimeData* data = Current();
    if (!data) return false;
    switch (Format) {
        case CF_TEXT:
        case CF_UNICODETEXT: return data->hasText();
        case CF_BITMAP:
        case CF_DIB: return data->hasImage();
        default: {
            const QString mime = MimeOf(Format);
            return !mime.isEmpty() && data->hasFormat(mime);
        }
    }
}

int TClipboard::FormatCount() const {
    const QMimeData* data = Current();
    if (!data) return 0;
    // Text and picture count once each, though HasFormat answers to two numbers for both. The
    // count must match the list Formats builds.
    int count = (data->hasText() ? 1 : 0) + (data->hasImage() ? 1 : 0);
    for (std::size_t i = 0; i < FormatNames().size(); ++i)
        if (HasFormat(kFirstRegistered + static_cast<UINT>(i))) ++count;
    return count;
}

// The order is text, bitmap, then registered formats by number. With a picture and the second
// registered format present, Formats(0) is CF_BITMAP and Formats(1) is 0xC001.
UINT TClipboard::Formats(int Index) const {
    std::vector<UINT> formats;
    if (HasFormat(CF_TEXT)) formats.push_back(CF_TEXT);
    if (HasFormat(CF_BITMAP)) formats.push_back(CF_BITMAP);
    for (std::size_t i = 0; i < FormatNames().size(); ++i)
        if (HasFormat(kFirstRegistered + static_cast<UINT>(i))) formats.push_back(kFirstRegistered + static_cast<UINT>(i));
    if (Index < 0 || Index >= static_cast<int>(formats.size())) throw EListError("List index out of bounds (" + AnsiString(Index) + ")");
    return formats[static_cast<std::size_t>(Index)];
}

AnsiString TClipboard::AsText() const {
    const QMimeData* data = Current();
    return data && data->hasText() ? fw::detail::AnsiText(data->text()) : AnsiString();
}

void TClipboard::SetAsText(const AnsiString& Value) {
    // On its own this pair takes the count from 0 to 1 and back, which publishes at once; inside a
    // caller's bracket it goes from 1 to 2 to 1 and the outer Close publishes.
    Open();
    Adding().setText(fw::detail::QText(Value));
    Close();
}

// An empty result can also mean a format that is present with no bytes; HasFormat tells the two
// apart.
std::vector<std::uint8_t> TClipboard::GetBuffer(UINT Format) const {
    const QMimeData* data = Current();
    const QString mime = MimeOf(Format);
    if (!data || mime.isEmpty() || !data->hasFormat(mime)) return {};
    const QByteArray bytes = data->data(mime);
    return std::vector<std::uint8_t>(bytes.begin(), bytes.end());
}

void TClipboard::SetBuffer(UINT Format, const void* Buffer, int Size) {
    const QString mime = MimeOf(Format);
    // Both checks come before Open, so a throw here cannot leave the count raised and hold back
    // later changes.
    if (mime.isEmpty()) throw Exception("Cannot put clipboard format " + AnsiString(static_cast<int>(Format)) + " on the clipboard");
    if (Size < 0 || (Size > 0 && !Buffer)) throw Exception("Invalid clipboard data size");
    Open();
    Adding().setData(mime, QByteArray(static_cast<const char*>(Buffer), Size));
    Close();
}

void TClipboard::Assign(TPersistent* Source) {
    auto* bitmap = dynamic_cast<TBitmap*>(Source);
    if (!bitmap) {
        TPersistent::Assign(Source);
        return;
    }
    Open();
    // The deep copy keeps later drawing on the bitmap from reaching the clipboard's picture.
    Adding().setImageData(bitmap->Empty() ? QImage() : bitmap->Image()->copy());
    Close();
}

void TClipboard::AssignTo(TPersistent* Dest) {
    auto* bitmap = dynamic_cast<TBitmap*>(Dest);
    if (!bitmap) {
        TPersistent::AssignTo(Dest);
        return;
    }
    const QMimeData* data = Current();
    // The 32-bit format gives the four bytes a pixel that the row copy below counts on.
    const QImage image = data && data->hasImage()
                             ? qvariant_cast<QImage>(data->imageData()).convertToFormat(QImage::Format_RGB32)
                             : QImage();
    // With no picture the null image measures 0 by 0, so the bitmap is emptied and the loop copies
    // nothing.
    bitmap->SetSize(image.width(), image.height());
    for (int y = 0; y < image.height(); ++y)
        std::memcpy(bitmap->ScanLine(y), image.constScanLine(y), static_cast<std::size_t>(image.width()) * 4);
    // The rows were written past the canvas, so it has to be told which area changed.
    if (!image.isNull()) bitmap->Canvas()->NotifyPainted(Rect(0, 0, image.width(), image.height()));
}

TClipboard* Clipboard() {
    static TClipboard* clipboard = new TClipboard;  // lives as long as the program
    return clipboard;
}
