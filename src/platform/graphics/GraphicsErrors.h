#pragma once
// Errors of the drawing layer.
#include "platform/runtime/SysUtils.h"

// A picture file or stream that cannot be read (bad or truncated BMP or icon data,
// unknown picture type). The picture being loaded keeps what it held before.
class EInvalidGraphic : public Exception {
public:
    explicit EInvalidGraphic(const AnsiString& Msg) : Exception(Msg) {}
};

// An operation the picture or canvas cannot do (drawing on a canvas without a
// surface, copying pixels out of the printer, saving an empty icon).
class EInvalidGraphicOperation : public Exception {
public:
    explicit EInvalidGraphicOperation(const AnsiString& Msg) : Exception(Msg) {}
};

// A printer job used out of order or a document that cannot be written.
class EPrinter : public Exception {
public:
    explicit EPrinter(const AnsiString& Msg) : Exception(Msg) {}
};
