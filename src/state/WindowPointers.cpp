#include "state/WindowPointers.h"

#include <map>
#include <set>

TForm1* Form1 = nullptr;
TForm3* Form3 = nullptr;
TForm4* Form4 = nullptr;
TForm5* Form5 = nullptr;
TForm6* Form6 = nullptr;
TForm8* Form8 = nullptr;
TForm9* Form9 = nullptr;
TForm10* Form10 = nullptr;
TForm11* Form11 = nullptr;
TForm12* Form12 = nullptr;
TForm13* Form13 = nullptr;
TForm14* Form14 = nullptr;
TForm15* Form15 = nullptr;
TForm16* Form16 = nullptr;
TForm17* Form17 = nullptr;

namespace state {
namespace {

std::map<const void*, WindowBuilder>& Builders() {
    static std::map<const void*, WindowBuilder> builders;
    return builders;
}

}  // namespace

void SetWindowBuilder(const void* pointer, WindowBuilder build) {
    if (build == nullptr) Builders().erase(pointer);
    else Builders()[pointer] = build;
}

void BuildWindowFor(const void* pointer) {
    // A window whose construction reaches for a window of its own group finds it
    // unset rather than starting the group's build again.
    static std::set<WindowBuilder> running;
    const auto found = Builders().find(pointer);
    if (found == Builders().end() || running.count(found->second) != 0) return;
    const WindowBuilder build = found->second;
    running.insert(build);
    try {
        build();
    } catch (...) {
        running.erase(build);
        throw;
    }
    running.erase(build);
}

}  // namespace state
