// Loaded at run time by the kernel tests.
extern "C" int SampleAnswer() { return 42; }
