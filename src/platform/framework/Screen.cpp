// TScreen: screen size, the global pointer and the pointer table, the windows.
#include "platform/framework/Screen.h"

#include <cmath>
#include <deque>
#include <map>

#include <QApplication>
#include <QGuiApplication>
#include <QPixmap>
#include <QScreen>
#include <QWidget>

#include "platform/framework/CursorShapes.h"
#include "platform/framework/Forms.h"
#include "platform/framework/QtBridge.h"
#include "platform/framework/X11Display.h"
#include "platform/graphics/BmpCodec.h"
#include "platform/graphics/GraphicsMath.h"

namespace {

// Made on first use, so it exists even when another file's static initialisation asks for a
// cursor. A slot may hold null.
std::map<TCursor, HCURSOR>& CursorTable() {
    static std::map<TCursor, HCURSOR> table;
    return table;
}

// A deque, because adding at its end leaves the existing elements where they are: the pointers
// handed out as HCURSOR stay valid. A vector would move its elements as it grows.
std::deque<TCursorShape>& Shapes() {
    static std::deque<TCursorShape> shapes;
    return shapes;
}

// An id without a case of its own, such as one the program chose for its own pointer, gives the
// arrow.
Qt::CursorShape StandardShape(TCursor id) {
    switch (id) {
        case crNone: return Qt::BlankCursor;
        case crCross: return Qt::CrossCursor;
        case crIBeam: return Qt::IBeamCursor;
        case crSizeNESW: return Qt::SizeBDiagCursor;
        case crSizeNS: return Qt::SizeVerCursor;
        case crSizeNWSE: return Qt::SizeFDiagCursor;
        case crSizeWE: return Qt::SizeHorCursor;
        case crUpArrow: return Qt::UpArrowCursor;
        case crHourGlass:
        case crSQLWait: return Qt::WaitCursor;
        case crDrag: return Qt::DragMoveCursor;
        case crNoDrop:
        case crNo: return Qt::ForbiddenCursor;
        case crHSplit: return Qt::SplitHCursor;
        case crVSplit: return Qt::SplitVCursor;
        case crMultiDrag: return Qt::DragCopyCursor;
        case crAppStart: return Qt::BusyCursor;
        case crHelp: return Qt::WhatsThisCursor;
        case crHandPoint: return Qt::PointingHandCursor;
        case crSizeAll: return Qt::SizeAllCursor;
        default: return Qt::ArrowCursor;
    }
}

TScreen theScreen;

}  // namespace

// The returned pointer belongs to the list, so callers must not delete it.
TCursorShape* fw::detail::KeepCursorShape(TCursorShape shape) {
    Shapes().push_back(std::move(shape));
    return &Shapes().back();
}

// The address of a static object is known without running code, so other files' static
// initialisation already finds this pointer set.
TScreen* const Screen = &theScreen;

QCursor fw::detail::QtCursorOf(TCursor cursor) {
    const auto& table = CursorTable();
    // The program's table comes first, so it can replace a standard shape too. A slot holding null
    // falls through to the standard shape.
    if (const auto it = table.find(cursor); it != table.end() && it->second) return it->second->cursor;
    return QCursor(StandardShape(cursor));
}

HCURSOR CreateCursorFromFile(const AnsiString& fileName, int hotX, int hotY) {
    const QPixmap image(fw::detail::QText(fileName));
    // A file that is missing or not a readable picture gives null and adds nothing to the kept
    // shapes.
    if (image.isNull()) return nullptr;
    return fw::detail::KeepCursorShape(TCursorShape{QCursor(image, hotX, hotY)});
}

HCURSOR LoadCursor(HINSTANCE Instance, const char* CursorName) {
    const fw::ResourceData* data = fw::FindModuleResource(Instance, CursorName, RT_CURSOR);
    if (data == nullptr) return nullptr;
    const QImage image = fw::detail::ReadPicture(data->bytes);
    if (image.isNull()) return nullptr;
    // The hot spot comes with the resource, unlike CreateCursorFromFile, where the caller states
    // it.
    return fw::detail::KeepCursorShape(TCursorShape{QCursor(QPixmap::fromImage(image), data->hotX, data->hotY)});
}

TScreen::TScreen() : TComponent(nullptr) {}

void TScreen::SetCursor(TCursor value) {
    cursor_ = value;
    // Without a widget application there is no pointer to change; the value is still kept.
    if (!qobject_cast<QApplication*>(QCoreApplication::instance())) return;
    // Empties Qt's whole stack of override cursors, whoever pushed them, so that each widget shows
    // its own pointer again.
    if (value == crDefault) {
        while (QApplication::overrideCursor()) QApplication::restoreOverrideCursor();
    } else if (QApplication::overrideCursor()) {
        // Replaces the top entry instead of pushing another, so repeated changes do not pile up on
        // Qt's stack.
        QApplication::changeOverrideCursor(fw::detail::QtCursorOf(value));
    } else {
        QApplication::setOverrideCursor(fw::detail::QtCursorOf(value));
    }
}

// A slot never set reads as its standard shape (the arrow for the program's own ids),
// made once per shape and kept apart from the table, so reading takes no slot.
HCURSOR TScreen::Cursors(TCursor id) const {
    const auto& table = CursorTable();
    // A slot set to null is returned as null here, while QtCursorOf shows the standard shape for
    // it.
    if (const auto it = table.find(id); it != table.end()) return it->second;
    static std::map<Qt::CursorShape, HCURSOR> standard;
    const Qt::CursorShape shape = StandardShape(id);
    // The first request inserts null and the reference then fills it in place. Ids that share a
    // shape, such as crNo and crNoDrop, get the same handle.
    HCURSOR& made = standard[shape];
    if (made == nullptr) {
        made = fw::detail::KeepCursorShape(TCursorShape{QCursor(shape)});
    }
    return made;
}

// The handle replaced stays in the kept shapes, so other slots that hold it still work.
void TScreen::SetCursors(TCursor id, HCURSOR shape) { CursorTable()[id] = shape; }

bool TScreen::CursorDefined(TCursor id) const {
    // Zero and negative ids count as defined whatever their slot holds; a positive id needs a
    // shape that is not null.
    if (id <= 0) return true;  // the standard shapes
    const auto it = CursorTable().find(id);
    return it != CursorTable().end() && it->second != nullptr;
}

int TScreen::Width() const {
    const QScreen* s = QGuiApplication::primaryScreen();
    // Only the primary screen counts; without one, as before the Qt application exists, the result
    // is 0.
    return s ? s->geometry().width() : 0;
}

TPoint TScreen::PhysicalSize() const {
    // A stated size wins only when both sides are positive; otherwise the measured figures are
    // used.
    if (statedSize_.x > 0 && statedSize_.y > 0) return statedSize_;
    // On X the server's own figure for its screen; Qt's may come from the outputs or
    // stand in for them at 96 dots per inch.
    if (TPoint millimetres; fw::detail::X11ScreenMillimetres(millimetres)) return millimetres;
    const QScreen* s = QGuiApplication::primaryScreen();
    if (!s) return {0, 0};
    const QSizeF size = s->physicalSize();
    return {static_cast<int>(std::lround(size.width())), static_cast<int>(std::lround(size.height()))};
}

int TScreen::PixelsPerInch() const {
    // The X server's figure comes first, then Qt's logical vertical one, then a constant when Qt
    // gives none or one that rounds to zero, so callers that divide by it get a usable number.
    if (int pixelsPerInch = 0; fw::detail::X11PixelsPerInch(pixelsPerInch)) return pixelsPerInch;
    const QScreen* s = QGuiApplication::primaryScreen();
    const long figure = s ? std::lround(s->logicalDotsPerInchY()) : 0;
    return figure > 0 ? static_cast<int>(figure) : ScreenPixelsPerInch;
}

// The result tells the caller whether a scaling was applied; at the designed resolution the
// control is left untouched.
bool ScaleForScreen(TControl* Control) {
    const int pixelsPerInch = Screen->PixelsPerInch();
    if (pixelsPerInch == DesignedPixelsPerInch) return false;
    Control->ScaleBy(pixelsPerInch, DesignedPixelsPerInch);
    return true;
}

// Uses the window's size at the time of the call, so any scaling has to come first. A window 1200
// wide on a screen of 1024 gets Left 512 - 600 = -88 and sticks out on both sides.
void CentreOnScreen(TControl* Window) {
    Window->SetLeft(Screen->Width() / 2 - Window->Width() / 2);
    Window->SetTop(Screen->Height() / 2 - Window->Height() / 2);
}

void AssignMessageFont(TFont* Font) {
    constexpr int kPoints = 8;
    Font->SetColor(clWindowText);
    Font->SetName("MS Sans Serif");
    // A point is 1/72 inch: 8 points at 144 pixels per inch are 8 * 144 / 72 = 16, set as -16. The
    // minus sign marks a character height, without the leading that a cell height includes.
    Font->SetHeight(-fw::detail::MulDiv(kPoints, Screen->PixelsPerInch(), 72));
    Font->SetStyle(TFontStyles{});
}

int TScreen::Height() const {
    const QScreen* s = QGuiApplication::primaryScreen();
    return s ? s->geometry().height() : 0;
}

TRect TScreen::WorkAreaRect() const {
    const QScreen* s = QGuiApplication::primaryScreen();
    if (!s) return Rect(0, 0, 0, 0);
    // When Qt reports no available area, the whole screen stands in for it.
    const QRect r = s->availableGeometry().isEmpty() ? s->geometry() : s->availableGeometry();
    // Right and bottom lie one past the last pixel, so they are summed here: QRect's own right()
    // would give 1919 for a screen 1920 wide.
    return Rect(r.left(), r.top(), r.left() + r.width(), r.top() + r.height());
}

TCustomForm* TScreen::Forms(int index) const {
    // Tested before the cast, which would turn a negative index into a huge one.
    if (index < 0 || index >= FormCount())
        throw EListError("List index out of bounds (" + AnsiString(index) + ")");
    return forms_[static_cast<std::size_t>(index)];
}

TCustomForm* TScreen::ActiveForm() const {
    for (TCustomForm* f : forms_)
        if (f->Active()) return f;
    return nullptr;
}

TWinControl* TScreen::ActiveControl() const {
    TCustomForm* f = ActiveForm();
    // Null both when no form is active and when the active one has no active control.
    return f ? f->ActiveControl() : nullptr;
}

void TScreen::AddForm(TCustomForm* form) { forms_.push_back(form); }

// Takes the form off the list without deleting it; later forms move down one index, so a loop over
// Forms must allow for that. A form not listed changes nothing.
void TScreen::RemoveForm(TCustomForm* form) { std::erase(forms_, form); }
