#pragma once
// The instance pointers of the program's fifteen windows, one per window class, set
// when the application creates the window (in this order: Form1, Form12, Form17,
// Form14, Form9, Form16, Form6, Form15, Form13, Form8, Form10, Form3, Form4, Form5,
// Form11) and valid until exit. The classes are declared in their subsystems; code
// below a window's subsystem reaches its controls through the window's control
// declarations in this layer (state/MainWindowControls.h, ...).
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
