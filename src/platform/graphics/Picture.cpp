/*
 * Holds one graphic behind a common interface and keeps a table, shared by the whole program, of
 * further graphic classes by file extension. Replacing the graphic goes through Hold, which takes
 * ownership, wires the graphic's change event to the holder and reports the change. SetGraphic and
 * LoadFromFile first complete a new object and only then call Hold, so a failure on the way leaves
 * the old graphic in place. The table is read and changed under one mutex; bitmaps and icons are
 * built in and need no entry.
 */
#include "platform/graphics/Picture.h"

#include <utility>

#include "platform/graphics/Bitmap.h"
#include "platform/graphics/GraphicsErrors.h"
#include "platform/graphics/Icon.h"

#include <mutex>
#include <typeindex>
#include <vector>

namespace {

struct FileFormat {
    AnsiString extension;  // ".gif"
    AnsiString description;
    // Lets NewGraphicLike find the maker from an object instead of a file name; one class may own
    // several entries, one per extension.
    std::type_index type;
    std::function<std::unique_ptr<TGraphic>()> make;
};

// The lock and the table are function-local statics, built at first use, so a format can be
// registered even from another file's static initialiser.
std::mutex& FormatsLock() {
    static std::mutex lock;
    return lock;
}

std::vector<FileFormat>& Formats() {
    static std::vector<FileFormat> formats;
    return formats;
}

// Makes an empty graphic of the model's kind. A class derived from TBitmap or TIcon yields the
// plain base, while a registered class must match the model's exact type.
std::unique_ptr<TGraphic> NewGraphicLike(TGraphic* model) {
    if (dynamic_cast<TBitmap*>(model)) return std::make_unique<TBitmap>();
    if (dynamic_cast<TIcon*>(model)) return std::make_unique<TIcon>();
    {
        const std::lock_guard<std::mutex> guard(FormatsLock());
        // The maker runs with the lock held, and the mutex is not recursive, so a maker must not
        // call back into the format table.
        for (const FileFormat& format : Formats())
            if (format.type == std::type_index(typeid(*model))) return format.make();
    }
    throw EInvalidGraphic("A picture can hold only bitmaps and icons, not a " + model->ClassName());
}

// Gives the extension in lower case with its dot: "/x/Pic.GIF" gives ".gif". A dot before the last
// slash belongs to a folder, so "/a.b/pic" gives "".
AnsiString ExtensionOf(const AnsiString& fileName) {
    const std::string& name = fileName.str();
    const auto dot = name.find_last_of('.');
    const auto slash = name.find_last_of('/');
    if (dot == std::string::npos || (slash != std::string::npos && dot < slash)) return "";
    return AnsiString(name.substr(dot)).LowerCase();
}

}  // namespace

void TPicture::RegisterFormat(const AnsiString& extension, const AnsiString& description,
                              const std::type_info& type, std::function<std::unique_ptr<TGraphic>()> make) {
    const AnsiString ext = "." + extension.LowerCase();
    const std::lock_guard<std::mutex> guard(FormatsLock());
    auto& formats = Formats();
    // Dropping the old entry first keeps each extension in the table once.
    std::erase_if(formats, [&](const FileFormat& f) { return f.extension == ext; });
    formats.push_back(FileFormat{ext, description, std::type_index(type), std::move(make)});
}

void TPicture::UnregisterClass(const std::type_info& type) {
    const std::lock_guard<std::mutex> guard(FormatsLock());
    std::erase_if(Formats(), [&](const FileFormat& f) { return f.type == std::type_index(type); });
}

AnsiString TPicture::FileFormatDescription(const AnsiString& Extension) {
    const AnsiString ext = "." + Extension.LowerCase();
    const std::lock_guard<std::mutex> guard(FormatsLock());
    for (const FileFormat& format : Formats())
        if (format.extension == ext) return format.description;
    return "";
}

AnsiString TPicture::GraphicFilter() {
    std::vector<std::pair<AnsiString, AnsiString>> kinds{{"*.bmp;*.dib", "Bitmaps"}, {"*.ico;*.cur", "Icons"}};
    {
        const std::lock_guard<std::mutex> guard(FormatsLock());
        for (const FileFormat& format : Formats()) kinds.emplace_back("*" + format.extension, format.description);
    }
    AnsiString all, each;
    for (const auto& [masks, description] : kinds) {
        // With ".gif" registered, the first part becomes "*.bmp;*.dib;*.ico;*.cur;*.gif", and each
        // kind adds its own "|text (masks)|masks" pair.
        all += (all.IsEmpty() ? "" : ";") + masks;
        each += "|" + description + " (" + masks + ")|" + masks;
    }
    return "All (" + all + ")|" + all + each;
}

TPicture::TPicture() = default;
TPicture::~TPicture() = default;

void TPicture::Changed() {
    if (OnChange) OnChange(this);
}

// Destroys the graphic held before, so pointers got earlier from Graphic, Bitmap or Icon end here.
void TPicture::Hold(std::unique_ptr<TGraphic> graphic) {
    graphic_ = std::move(graphic);
    if (graphic_) graphic_->OnChange = [this](TObject*) { Changed(); };
    Changed();
}

void TPicture::SetGraphic(TGraphic* value) {
    if (value == graphic_.get()) return;
    if (!value) {
        Hold(nullptr);
        return;
    }
    std::unique_ptr<TGraphic> copy = NewGraphicLike(value);
    // The copy has no handler of the holder yet, so filling it does not run OnChange; Hold reports
    // the change once.
    copy->Assign(value);
    Hold(std::move(copy));
}

// Not a plain getter: when something other than a bitmap is held, that graphic is discarded and
// OnChange runs.
TBitmap* TPicture::Bitmap() {
    if (auto* bitmap = dynamic_cast<TBitmap*>(graphic_.get())) return bitmap;
    Hold(std::make_unique<TBitmap>());
    return static_cast<TBitmap*>(graphic_.get());
}

void TPicture::SetBitmap(TBitmap* value) { SetGraphic(value); }
void TPicture::SetIcon(TIcon* value) { SetGraphic(value); }

TIcon* TPicture::Icon() {
    if (auto* icon = dynamic_cast<TIcon*>(graphic_.get())) return icon;
    Hold(std::make_unique<TIcon>());
    return static_cast<TIcon*>(graphic_.get());
}

int TPicture::Width() const { return graphic_ ? graphic_->Width() : 0; }
int TPicture::Height() const { return graphic_ ? graphic_->Height() : 0; }

void TPicture::LoadFromFile(const AnsiString& FileName) {
    const AnsiString ext = ExtensionOf(FileName);
    std::unique_ptr<TGraphic> graphic;
    if (ext == ".bmp" || ext == ".dib") graphic = std::make_unique<TBitmap>();
    else if (ext == ".ico" || ext == ".cur") graphic = std::make_unique<TIcon>();
    else {
        // The maker is copied out under the lock and called after it is released.
        std::function<std::unique_ptr<TGraphic>()> make;
        {
            const std::lock_guard<std::mutex> guard(FormatsLock());
            for (const FileFormat& format : Formats())
                if (format.extension == ext) make = format.make;
        }
        if (make) graphic = make();
    }
    if (!graphic) throw EInvalidGraphic("Unknown picture file extension (" + ext + ") of \"" + FileName + "\"");
    graphic->LoadFromFile(FileName);
    Hold(std::move(graphic));
}

void TPicture::SaveToFile(const AnsiString& FileName) const {
    if (graphic_) graphic_->SaveToFile(FileName);
}

// A holder passes on its graphic, so assigning a picture to itself meets the same pointer in
// SetGraphic and does nothing.
void TPicture::Assign(TPersistent* Source) {
    if (!Source) {
        SetGraphic(nullptr);
        return;
    }
    if (auto* picture = dynamic_cast<TPicture*>(Source)) {
        SetGraphic(picture->Graphic());
        return;
    }
    if (auto* graphic = dynamic_cast<TGraphic*>(Source)) {
        SetGraphic(graphic);
        return;
    }
    TPersistent::Assign(Source);
}
