#pragma once
// Inside of the framework: the pointer shapes behind HCURSOR. A still pointer is one
// Qt cursor; an animated one also holds its frames and the timer that turns them.
// Shapes live until the program ends.
#include <QCursor>

#include <cstddef>
#include <utility>
#include <vector>

class TTimer;

struct TCursorShape {
    TCursorShape() = default;
    explicit TCursorShape(QCursor still) : cursor(std::move(still)) {}

    QCursor cursor;  // what the pointer shows now
    std::vector<QCursor> frames;
    std::vector<unsigned> milliseconds;
    std::size_t current = 0;
    TTimer* timer = nullptr;
};

namespace fw::detail {

// Keeps the shape for the rest of the program and gives its handle.
TCursorShape* KeepCursorShape(TCursorShape shape);

}  // namespace fw::detail
