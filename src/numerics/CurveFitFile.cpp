// The points of a curve fit as an ASC text table: the four header lines, a line of
// column names and one line per point. The import reads the whole file before it
// touches the points, so a damaged file leaves them as they were.
#include <algorithm>
#include <charconv>
#include <cmath>
#include <cctype>
#include <string>
#include <string_view>
#include <vector>

#include "platform/runtime/Streams.h"
#include "platform/runtime/SysUtils.h"
#include "numerics/AscHeader.h"
#include "numerics/AscTableText.h"
#include "numerics/CurveFit.h"
#include "numerics/StringFormatting.h"
#include "numerics/StringFunctions.h"

void TCurveFit::ExportAsASC(const AnsiString& FName, const AnsiString& Comment, int Precision) const {
    const AnsiString comment = ReplaceCharInString(Comment, '\n', ' ');
    std::string out;
    out += (comment.IsEmpty() ? AnsiString("Exported by Zel TCurveFit component: ") + FName : comment).str();
    out += "\r\n2\t;nr. of columns\r\n";
    out += std::to_string(numData_) + "\t;nr. of rows\r\n";
    out += "FALSE TRUE FALSE\t;row attributes, column names, row names\r\n";
    out += "x   y\r\n";
    for (int i = 1; i <= numData_; ++i)
        out += (strff(data_->GetVal(1, i), 1, Precision) + "\t" + strff(data_->GetVal(2, i), 1, Precision)).str() +
               "\r\n";
    SaveFileSafely(FName, [&](TStream& s) { s.WriteBuffer(out.data(), static_cast<int>(out.size())); });
}

int TCurveFit::ImportASC(const AnsiString& FName) {
    AnsiString comment;
    int cols = 0, rows = 0;
    bool rowAttr = false, colNames = false, rowNames = false;
    const int code = ReadHeaderOfASC(FName, comment, cols, rows, rowAttr, colNames, rowNames);
    InvalidateCaches();
    if (code != kAscHeaderOk) return code;
    if (cols != 2)
        throw EZelMath2Error(AnsiString("TCurveFit.ImportASC: number of columns must be 2 (is actually ") +
                             IntToStr(cols) + ").");
    TMemoryStream file;
    file.LoadFromFile(FName);
    const std::string_view text(static_cast<const char*>(file.Memory()), static_cast<std::size_t>(file.Size()));
    // Every value takes at least two bytes: a row count the file cannot hold is damage.
    if (static_cast<std::size_t>(rows) > text.size() / 4 + 1) return -6;
    zel::AscTableText body(text);
    body.SkipLines(4);
    if (colNames)
        for (int c = 0; c < cols; ++c)
            if (AnsiString name; !body.Name(name)) return -6;
    std::vector<double> xs(static_cast<std::size_t>(rows)), ys(xs.size());
    for (std::size_t r = 0; r < xs.size(); ++r) {
        double ignored = 0;
        AnsiString name;
        if (rowAttr && !body.Value(ignored)) return -5;
        if (rowNames && !body.Name(name)) return -6;
        if (!body.Value(xs[r]) || !body.Value(ys[r]) || !std::isfinite(xs[r]) || !std::isfinite(ys[r])) return -6;
    }
    const int capacity = std::max(data_->NrOfRows(), rows);
    data_->Resize(2, capacity);
    data_->Fill(0.0);
    ResetSums();
    for (std::size_t r = 0; r < xs.size(); ++r) {
        data_->SetVal(1, static_cast<int>(r) + 1, xs[r]);
        data_->SetVal(2, static_cast<int>(r) + 1, ys[r]);
        AdjustSums(xs[r], ys[r]);
    }
    numData_ = rows;
    InvalidateCaches();
    return 0;
}
