// The data table's file: an ASC table (the four header lines, a line of quoted
// column names, one line per row with its attribute, quoted name and values),
// followed by the column attributes and the cell states, each section after a line
// starting with ";". Readers of plain ASC tables stop after the rows; the table
// reader takes any ASC table and treats missing sections as zeros.
#include <charconv>
#include <cstdint>
#include <string>
#include <string_view>
#include <system_error>
#include <vector>

#include "platform/runtime/Conversions.h"
#include "platform/runtime/Streams.h"
#include "numerics/AscHeader.h"
#include "numerics/AscTableText.h"
#include "numerics/DataTable.h"

namespace {

std::string Number(double v) {
    char buf[40];
    const auto r = std::to_chars(buf, buf + sizeof buf, v);
    return std::string(buf, r.ptr);
}

std::string Quoted(const AnsiString& name) {
    std::string out = "\"";
    for (char ch : name.str()) {
        if (ch == '"') out += '"';
        out += ch;
    }
    return out + "\"";
}

bool HoldsLineBreak(const AnsiString& name) {
    return name.str().find_first_of("\r\n") != std::string::npos;
}

struct Contents {
    AnsiString comment;
    int cols = 0, rows = 0;
    std::vector<AnsiString> colNames, rowNames;
    std::vector<std::uint8_t> colAttr, rowAttr;
    std::vector<double> values;  // row by row
    std::vector<std::uint8_t> states;  // row by row
};

}  // namespace

// Each row is one line of the file, so a name must not break a line: such a name is
// refused before anything is written.
void TDataTable::RefuseNamesWithLineBreaks(const AnsiString& FileName) const {
    auto refuse = [&](const char* what, int index) {
        throw EZelDataTableError(zel::ComponentMessage(
            Name(), AnsiString("cannot save \"") + FileName + "\": the name of " + what + " " +
                        IntToStr(index) + " holds a line break"));
    };
    for (int c = 1; c <= cols_; ++c)
        if (HoldsLineBreak(GetColName(c))) refuse("column", c);
    for (int r = 1; r <= rows_; ++r)
        if (HoldsLineBreak(GetRowName(r))) refuse("row", r);
}

void TDataTable::SaveToFile(const AnsiString& FileName) const {
    RefuseNamesWithLineBreaks(FileName);
    std::string out = comment_.str() + "\r\n";
    out += std::to_string(cols_) + "\t;nr. of columns\r\n";
    out += std::to_string(rows_) + "\t;nr. of rows\r\n";
    out += "TRUE TRUE TRUE\t;row attributes, column names, row names\r\n";
    for (int c = 1; c <= cols_; ++c) out += (c > 1 ? "\t" : "") + Quoted(GetColName(c));
    out += "\r\n";
    for (int r = 1; r <= rows_; ++r) {
        out += std::to_string(GetRowAttrib(r)) + "\t" + Quoted(GetRowName(r));
        for (int c = 1; c <= cols_; ++c) out += "\t" + Number(GetElem(c, r));
        out += "\r\n";
    }
    out += ";column attributes\r\n";
    for (int c = 1; c <= cols_; ++c) out += (c > 1 ? "\t" : "") + std::to_string(GetColAttrib(c));
    out += "\r\n;cell states\r\n";
    for (int r = 1; r <= rows_; ++r) {
        for (int c = 1; c <= cols_; ++c) out += (c > 1 ? "\t" : "") + std::to_string(GetCellState(c, r));
        out += "\r\n";
    }
    SaveFileSafely(FileName, [&](TStream& s) { s.WriteBuffer(out.data(), static_cast<int>(out.size())); });
}

void TDataTable::LoadFromFile(const AnsiString& FileName) {
    TMemoryStream file;
    file.LoadFromFile(FileName);  // a file that cannot be read raises the runtime's error
    auto damaged = [&](const char* why) {
        throw EZelDataTableError(
            zel::ComponentMessage(Name(), AnsiString("damaged table file \"") + FileName + "\": " + why));
    };
    Contents in;
    bool rowAttr = false, colNames = false, rowNames = false;
    if (ReadHeaderOfASC(&file, in.comment, in.cols, in.rows, rowAttr, colNames, rowNames) != kAscHeaderOk)
        damaged("the header is not that of a table");
    const auto size = static_cast<std::size_t>(file.Size());
    const auto at = static_cast<std::size_t>(file.Position());
    const std::string_view text(static_cast<const char*>(file.Memory()) + at, size - at);
    // Every value takes at least two bytes; a count the file cannot hold is damage,
    // not a request for memory.
    const auto cells = static_cast<std::uint64_t>(in.cols) * static_cast<std::uint64_t>(in.rows);
    if (cells > text.size() / 2 + 1 || static_cast<std::uint64_t>(in.cols) > text.size() / 2 + 1 ||
        static_cast<std::uint64_t>(in.rows) > text.size() / 2 + 1)
        damaged("the file is too short for its number of columns and rows");
    zel::AscTableText body(text);
    const auto C = static_cast<std::size_t>(in.cols), R = static_cast<std::size_t>(in.rows);
    in.colNames.resize(C);
    in.rowNames.resize(R);
    in.colAttr.assign(C, 0);
    in.rowAttr.assign(R, 0);
    in.values.assign(C * R, 0.0);
    in.states.assign(C * R, 0);
    for (std::size_t c = 0; c < C; ++c) {
        in.colNames[c] = AnsiString(("C-" + std::to_string(c + 1)).c_str());
        if (colNames && !body.Name(in.colNames[c])) damaged("a column name is missing");
    }
    for (std::size_t r = 0; r < R; ++r) {
        in.rowNames[r] = AnsiString(("R-" + std::to_string(r + 1)).c_str());
        if (rowAttr && !body.Byte(in.rowAttr[r])) damaged("a row attribute is not a number from 0 to 255");
        if (rowNames && !body.Name(in.rowNames[r])) damaged("a row name is missing");
        for (std::size_t c = 0; c < C; ++c)
            if (!body.Value(in.values[r * C + c])) damaged("a value is missing or not a number");
    }
    if (body.Section(";column attributes"))
        for (auto& a : in.colAttr)
            if (!body.Byte(a)) damaged("a column attribute is not a number from 0 to 255");
    if (body.Section(";cell states"))
        for (auto& s : in.states)
            if (!body.Byte(s)) damaged("a cell state is not a number from 0 to 255");
    if (!body.AtEnd()) damaged("text follows the table");
    // Everything read: now the table changes.
    auto onChange = std::move(OnChange);
    OnChange = nullptr;
    try {
        Resize(in.cols, in.rows);
    } catch (...) {
        OnChange = std::move(onChange);
        throw;
    }
    SetFComment(in.comment);
    for (int c = 1; c <= cols_; ++c) {
        SetColName(c, in.colNames[static_cast<std::size_t>(c - 1)]);
        SetColAttrib(c, in.colAttr[static_cast<std::size_t>(c - 1)]);
    }
    for (int r = 1; r <= rows_; ++r) {
        SetRowName(r, in.rowNames[static_cast<std::size_t>(r - 1)]);
        SetRowAttrib(r, in.rowAttr[static_cast<std::size_t>(r - 1)]);
        for (int c = 1; c <= cols_; ++c) {
            const std::size_t k = static_cast<std::size_t>(r - 1) * C + static_cast<std::size_t>(c - 1);
            SetElem(c, r, in.values[k]);
            SetCellState(c, r, in.states[k]);
        }
    }
    OnChange = std::move(onChange);
    Changed();
}
