// Any bytes as a chart's item file: a file that is read is written again, and what is
// written must read back to the same bytes; its text dump is made as the chart's
// inspection does.
#include <cstdint>
#include <cstdlib>
#include <string>
#include <vector>

#include "FuzzSupport.h"
#include "charts/ChartItemFile.h"

namespace {

TrcChartItem SeedItem(TrcItem kind, double x1, double y1, double x2, double y2) {
    TrcChartItem item;
    item.ElemType = kind;
    item.X1 = x1;
    item.Y1 = y1;
    item.X2 = x2;
    item.Y2 = y2;
    item.Color = clRed;
    item.LineWidth = 2;
    item.Size = 6;
    item.Depth = 4;
    return item;
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int* argc, char*** argv) {
    return fuzz::WriteSeedsIfAsked(*argc, *argv, [] {
        zel::ChartItemStore store;
        TrcChartItem label = SeedItem(tkText, 1.5, 2.5, 0, 0);
        zel::SetItemText(label, "Peak power");
        store.AppendAll({SeedItem(tkMoveTo, 0, 0, 0, 0), SeedItem(tkLineto, 10, 20, 0, 0),
                         SeedItem(tkRect, -5, -5, 5, 5), SeedItem(tk3DBar, 1, 0, 2, 30), label,
                         SeedItem(tkArrow, 0, 0, 3, 4), SeedItem(tkMarkAt, 7, 8, 0, 0)});
        std::string why;
        const std::string file = zel::EncodeItemFile(store, why);
        return std::vector<fuzz::Bytes>{fuzz::BytesOf(file)};
    });
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    std::vector<TrcChartItem> items;
    std::string why;
    if (!zel::DecodeItemFile(std::string(data, data + size), items, why)) return 0;
    zel::ChartItemStore store;
    store.AppendAll(items);
    zel::ItemDump(store);
    // What the reader took, the writer must write: the two refuse the same values.
    const std::string written = zel::EncodeItemFile(store, why);
    if (written.size() != items.size() * zel::kItemRecordSize) std::abort();
    std::vector<TrcChartItem> again;
    if (!zel::DecodeItemFile(written, again, why) || again.size() != items.size()) std::abort();
    zel::ChartItemStore reread;
    reread.AppendAll(again);
    if (zel::EncodeItemFile(reread, why) != written) std::abort();
    return 0;
}
