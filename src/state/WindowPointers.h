#pragma once
// The instance pointers of the program's fifteen windows, one per window class. The
// main window is built at start-up; the others are built when first needed and then
// live until exit. The classes are declared in their subsystems; code below a
// window's subsystem reaches its controls through the window's control declarations
// in this layer (state/MainWindowControls.h, ...).
class TForm1;
class TForm3;
class TForm4;
class TForm5;
class TForm6;
class TForm8;
class TForm9;
class TForm10;
class TForm11;
class TForm12;
class TForm13;
class TForm14;
class TForm15;
class TForm16;
class TForm17;

extern TForm1* Form1;
extern TForm3* Form3;
extern TForm4* Form4;
extern TForm5* Form5;
extern TForm6* Form6;
extern TForm8* Form8;
extern TForm9* Form9;
extern TForm10* Form10;
extern TForm11* Form11;
extern TForm12* Form12;
extern TForm13* Form13;
extern TForm14* Form14;
extern TForm15* Form15;
extern TForm16* Form16;
extern TForm17* Form17;

namespace state {

// Builds the window (or the group of windows) behind one of the pointers above, or
// behind a window's control record, and sets the pointer.
using WindowBuilder = void (*)();

// Sets how the window behind `pointer` (the address of its global) is built when it
// is first needed; nullptr: it is not built on demand.
void SetWindowBuilder(const void* pointer, WindowBuilder build);

// Runs the builder set for `pointer`, if any.
void BuildWindowFor(const void* pointer);

// The window behind `pointer`, built first if it is not yet and a builder is set;
// nullptr where neither holds. Every reader of a window not shown at start-up takes
// it through here: `Window(Form13)->ShowModal()`.
template <class Form>
Form* Window(Form*& pointer) {
    if (pointer == nullptr) BuildWindowFor(&pointer);
    return pointer;
}

}  // namespace state
