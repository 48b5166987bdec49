// The chart's item files: the binary list of records and the readable dump.
#include <string>
#include <vector>

#include "platform/runtime/Streams.h"
#include "charts/ChartItemFile.h"
#include "charts/XYChart.h"

namespace {

// An empty string skips the write call, so the callback then leaves the stream untouched.
void WriteBytes(const AnsiString& FileName, const std::string& bytes) {
    SaveFileSafely(FileName, [&bytes](TStream& file) {
        if (!bytes.empty()) file.WriteBuffer(bytes.data(), static_cast<int>(bytes.size()));
    });
}

// The whole file, or false when it cannot be opened or read.
bool ReadWholeFile(const AnsiString& FileName, std::string& bytes) {
    try {
        TFileStream file(FileName, fmOpenRead | fmShareDenyWrite);
        const std::int64_t size = file.Size();
        // ReadBuffer takes its count as an int, so anything above 2147483647 bytes is refused
        // before the cast below could overflow. A size of zero is a success and hands an empty
        // string to the decoder.
        if (size < 0 || size > (std::int64_t{1} << 31) - 1) return false;
        bytes.assign(static_cast<std::size_t>(size), '\0');
        if (size > 0) file.ReadBuffer(bytes.data(), static_cast<int>(size));
        return true;
    } catch (const Exception&) {
        return false;
    }
}

}  // namespace

void TCustomXYChart::SaveData(const AnsiString& FileName) const {
    std::string why;
    // Encoding finishes in memory before the file is touched, so a failure reported in why throws
    // with the old file still in place.
    const std::string bytes = zel::EncodeItemFile(*store_, why);
    if (!why.empty())
        throw EZelXYChartError(
            zel::ComponentMessage(Name(), AnsiString(("cannot write item file \"" + FileName.str() + "\": " + why).c_str())));
    WriteBytes(FileName, bytes);
}

void TCustomXYChart::SaveDataASC(const AnsiString& FileName) const { WriteBytes(FileName, zel::ItemDump(*store_)); }

void TCustomXYChart::LoadData(const AnsiString& FileName, bool Append) {
    std::string bytes;
    // A file that cannot be opened or read leaves the chart as it was, without an error; only
    // contents that fail to decode throw.
    if (!ReadWholeFile(FileName, bytes)) return;
    std::vector<TrcChartItem> items;
    std::string why;
    if (!zel::DecodeItemFile(bytes, items, why))
        throw EZelXYChartError(
            zel::ComponentMessage(Name(), AnsiString(("damaged item file \"" + FileName.str() + "\": " + why).c_str())));
    // Clearing waits until decoding has succeeded, so a damaged file never costs the user the
    // items already shown.
    if (!Append) ClearGraf();
    store_->AppendAll(items);
    Paint();
}
