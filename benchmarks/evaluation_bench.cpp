// The evaluation and the result graph: four slots of a recorded main test evaluated
// (the core alone, and through evaluate_slot into the shared curves), and a whole
// graph-page update drawing grid, scales, the four slots' curves and the max values
// on the paint boxes of a shown window; the graphic report printed to a PDF. The
// update and the report run beside a reference: the same evaluation and the same
// dots, labels and curves drawn by a plain painter (on images, or on a PDF writer).
#include <benchmark/benchmark.h>

#include <QImage>
#include <QPageLayout>
#include <QPageSize>
#include <QPainter>
#include <QPdfWriter>

#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "BenchProgram.h"
#include "evaluation/GraphControls.h"
#include "evaluation/EvaluationState.h"
#include "evaluation/GraphicReport.h"
#include "evaluation/PrintSettingsWindow.h"
#include "evaluation/RaceWindow.h"
#include "evaluation/ResultGraph.h"
#include "platform/framework/ModalAnswers.h"
#include "platform/graphics/Printer.h"
#include "state/WindowPointers.h"
#include "evaluation/GraphPageUpdate.h"
#include "evaluation/SlotEvaluation.h"
#include "evaluation/core/GraphLayout.h"
#include "evaluation/core/PrintLayout.h"
#include "evaluation/core/RunEvaluation.h"
#include "platform/framework/Forms.h"
#include "sim/BenchConnection.h"
#include "sim/SimulatedBench.h"
#include "state/MainWindowControls.h"
#include "state/Settings.h"
#include "state/SharedBuffers.h"

namespace {

// A recorded four-run main test in slot 0, copied into slots 1 to 3, with the
// ignition pick-up's ratio of 55 rpm per km/h.
void RecordTestIntoAllSlots() {
    auto bench = std::make_shared<sim::SimulatedBench>(sim::BenchConfig{}, sim::LoadScenario("main-test", "/none"));
    sim::ConnectSimulatedBench(bench);
    {
        benchtest::ProgramPorts ports(benchtest::AccessPath::VirtualDevice);
        benchtest::RunMainTest(ports, {});
    }
    sim::DisconnectBench();
    for (int s = 0; s < 4; ++s) {
        std::copy(std::begin(slot_speed_counts[0]), std::end(slot_speed_counts[0]), slot_speed_counts[s]);
        slot_header_words[s][0] = 0;
        for (int r = 0; r < 4; ++r) slot_header_values[s][r] = 55.0;
        corr_factor[s] = 1.0;
    }
}

void EvaluateFourSlotsCore(benchmark::State& state) {
    state::AllocateSharedBuffers();
    RecordTestIntoAllSlots();
    evaluation::EvaluationSettings settings;
    settings.ratio = 55.0;
    settings.showTorque = true;
    for (auto _ : state)
        for (int s = 0; s < 4; ++s)
            benchmark::DoNotOptimize(evaluation::EvaluateRun(
                std::span<const std::uint32_t>(&slot_speed_counts[s][s * 1600], 1600), settings));
    state::ReleaseSharedBuffers();
}
BENCHMARK(EvaluateFourSlotsCore)->Unit(benchmark::kMicrosecond);

// The Graphs page's controls on a shown window of their own, each slot showing
// another run on the rpm axis.
class GraphWindow {
public:
    GraphWindow() : form_(std::make_unique<TForm>(nullptr)) {
        form_->SetClientWidth(1010);
        form_->SetClientHeight(720);
        graphtest::BuildGraphControls(form_.get(), c_, true);
        Form1Controls = &c_;
        form_->Show();
    }
    ~GraphWindow() {
        Form1Controls = nullptr;
        form_->Hide();
    }

private:
    std::unique_ptr<TForm> form_;
    TForm1Controls c_;
};

void GraphPageRedraw(benchmark::State& state) {
    state::AllocateSharedBuffers();
    state::SetStartupDefaults();
    RecordTestIntoAllSlots();
    GraphWindow window;
    for (auto _ : state) update_graph_page();
    state::ReleaseSharedBuffers();
}
BENCHMARK(GraphPageRedraw)->Unit(benchmark::kMillisecond)->UseRealTime();

// The spline of one shown curve of a slot in plot pixels (rpm axis), as the graph draws it.
std::vector<QPoint> PlottedSpline(int slot, const double* curve, const evaluation::PlotMapping& map) {
    const evaluation::ShownSamples shown = evaluation::ShownSamplesOf(
        std::span<const double>(curve, state::kRunSamples), map.yMin, slot_curve_points[slot]);
    std::vector<QPoint> points;
    if (shown.first < 0) return points;
    const double* speed = slot_result_curves[rcSpeed][slot];
    std::vector<evaluation::PixelPoint> controls;
    for (int i = shown.first; i < shown.end; ++i)
        controls.push_back({map.Column(slot_header_values[slot][0] * speed[i]), map.Row(curve[i])});
    const int count = static_cast<int>(controls.size());
    for (const auto& p : evaluation::SplinePath(controls, count)) points.emplace_back(p.x, p.y);
    return points;
}

// The reference of the update: the four slots evaluated (the core), then on images of
// the plot, the two scale strips and the max-value panel: the black plot, its grid
// dots, 36 scale labels, each slot's power curve as one polyline and 15 panel texts.
void GraphPageReference(benchmark::State& state) {
    state::AllocateSharedBuffers();
    state::SetStartupDefaults();
    RecordTestIntoAllSlots();
    std::vector<std::vector<QPoint>> curves;
    {
        GraphWindow window;
        update_graph_page();  // the axes and the evaluated curves the reference draws
        const auto map = evaluation::MappingOf(graph_rpm_min, graph_rpm_max, graph_hp_min, graph_hp_max);
        for (int s = 0; s < 4; ++s) curves.push_back(PlottedSpline(s, slot_result_curves[rcPower][s], map));
    }
    evaluation::EvaluationSettings settings;
    settings.ratio = 55.0;
    settings.showTorque = true;
    QImage plot(800, 550, QImage::Format_RGB32), left(25, 561, QImage::Format_RGB32),
        bottom(828, 19, QImage::Format_RGB32), panel(149, 97, QImage::Format_RGB32);
    QPolygon dots;
    for (int y = 36; y < 548; y += 36)
        for (int x = 0; x < 800; x += 6) dots << QPoint(x, y);
    for (int x = 60; x < 800; x += 60)
        for (int y = 0; y < 549; y += 3) dots << QPoint(x, y);
    const QFont font(QStringLiteral("DejaVu Sans"), 8);
    for (auto _ : state) {
        for (int s = 0; s < 4; ++s)
            benchmark::DoNotOptimize(evaluation::EvaluateRun(
                std::span<const std::uint32_t>(&slot_speed_counts[s][s * 1600], 1600), settings));
        QPainter p(&plot);
        p.fillRect(plot.rect(), Qt::black);
        p.setPen(Qt::white);
        p.drawPoints(dots);
        for (int s = 0; s < 4; ++s) {
            p.setPen(QColor::fromRgb(evaluation::kSlotColors[s] & 0xFF, (evaluation::kSlotColors[s] >> 8) & 0xFF,
                                     evaluation::kSlotColors[s] >> 16));
            p.drawPolyline(curves[s].data(), static_cast<int>(curves[s].size()));
        }
        p.end();
        for (QImage* strip : {&left, &bottom, &panel}) {
            QPainter t(strip);
            t.fillRect(strip->rect(), Qt::darkGray);
            t.setFont(font);
            t.setPen(Qt::yellow);
            const int labels = strip == &panel ? 15 : 18;
            for (int k = 0; k < labels; ++k) t.drawText(QPointF(strip == &bottom ? 45 * k : 0, 12 + 30 * k), QString::number(10 * k));
        }
    }
    state::ReleaseSharedBuffers();
}
BENCHMARK(GraphPageReference)->Unit(benchmark::kMillisecond)->UseRealTime();

// A whole graphic report of the four slots, power and torque on the rpm axis, printed
// to a PDF file (print dialog answered, file written and renamed into place).
void GraphicReportToPdf(benchmark::State& state) {
    state::AllocateSharedBuffers();
    state::SetStartupDefaults();
    RecordTestIntoAllSlots();
    GraphWindow window;
    update_graph_page();
    for (int s = 0; s < 4; ++s) show_slot_tq[s] = 1;
    auto* settings = new TForm5(nullptr);
    Form5 = settings;
    const std::string pdf = (std::filesystem::temp_directory_path() / "dyno-report-bench.pdf").string();
    Printer()->SetOutputFileName(pdf.c_str());
    fw::SetModalMode(fw::ModalMode::Scripted);
    for (auto _ : state) {
        fw::QueueAnswer(fw::BoxAnswer::Print());
        print_graphic_report();
    }
    fw::ClearShownBoxes();
    Printer()->SetOutputFileName("");
    std::filesystem::remove(pdf);
    Form5 = nullptr;
    delete settings;
    state::ReleaseSharedBuffers();
}
BENCHMARK(GraphicReportToPdf)->Unit(benchmark::kMillisecond)->UseRealTime();

// The reference of the report: an A4 PDF at 600 dpi written by a plain painter with
// what the report draws: the frame, the grid's dots, the axis labels, the power and
// torque curves of the four slots as polylines and the four legends' texts.
void GraphicReportReference(benchmark::State& state) {
    state::AllocateSharedBuffers();
    state::SetStartupDefaults();
    RecordTestIntoAllSlots();
    std::vector<std::vector<QPoint>> curves;
    const std::string pdf = (std::filesystem::temp_directory_path() / "dyno-report-reference-bench.pdf").string();
    QPdfWriter probe(QString::fromStdString(pdf));
    probe.setResolution(600);
    probe.setPageLayout(QPageLayout(QPageSize(QPageSize::A4), QPageLayout::Portrait, QMarginsF(5, 5, 5, 5),
                                    QPageLayout::Millimeter));
    const evaluation::PageFrame f = evaluation::FrameOf(probe.width(), probe.height());
    {
        GraphWindow window;
        update_graph_page();
        // The graph's own curves scaled onto the frame: as many points, as long a path.
        const auto map = evaluation::MappingOf(graph_rpm_min, graph_rpm_max, graph_hp_min, graph_hp_max);
        for (int s = 0; s < 4; ++s)
            for (const double* curve : {slot_result_curves[rcPower][s], slot_result_curves[rcTorque][s]}) {
                std::vector<QPoint> points;
                for (const QPoint& p : PlottedSpline(s, curve, map))
                    points.emplace_back(static_cast<int>(f.left + p.x() * f.width / 800),
                                        static_cast<int>(f.top + p.y() * f.height / 550));
                curves.push_back(std::move(points));
            }
    }
    const auto power = evaluation::ReportPowerDivisions(graph_hp_min, graph_hp_max, f.height);
    const auto rpm = evaluation::ReportRpmDivisions(graph_rpm_min, graph_rpm_max, f.width);
    for (auto _ : state) {
        QPdfWriter writer(QString::fromStdString(pdf));
        writer.setResolution(600);
        writer.setPageLayout(probe.pageLayout());
        QPainter p(&writer);
        QFont font(QStringLiteral("Liberation Sans"));
        font.setPixelSize(83);
        p.setFont(font);
        p.setPen(QPen(Qt::black, 5));
        p.drawRect(QRectF(f.left, f.top, f.width, f.height));
        for (double y = f.top; y < f.bottom; y += power.size)
            for (double x = f.left; x < f.right; x += rpm.size / 10) p.fillRect(QRectF(x - 1, y - 1, 3, 3), Qt::black);
        for (double x = f.left; x < f.right; x += rpm.size)
            for (double y = f.top; y < f.bottom; y += power.size / 10) p.fillRect(QRectF(x - 1, y - 1, 3, 3), Qt::black);
        for (int k = 0; k <= 15; ++k) {
            p.drawText(QPointF(f.left - 200, f.bottom - k * power.size), QString::number(10 * k));
            p.drawText(QPointF(f.left + k * rpm.size, f.bottom + 2 * f.unit), QString::number(k));
        }
        for (std::size_t c = 0; c < curves.size(); ++c) {
            QPen pen(QColor::fromRgb(evaluation::kSlotColors[c / 2] & 0xFF, (evaluation::kSlotColors[c / 2] >> 8) & 0xFF,
                                     evaluation::kSlotColors[c / 2] >> 16));
            pen.setWidth(0);
            p.setPen(pen);
            p.drawPolyline(curves[c].data(), static_cast<int>(curves[c].size()));
            for (int k = 0; k < 6; ++k)
                p.drawText(QPointF(f.left + 700 * k, f.bottom + (10 + 2.5 * (c % 2)) * f.unit + 11 * (c / 2) * f.unit),
                           QStringLiteral("Maxhp 123.4"));
        }
        p.end();
    }
    std::filesystem::remove(pdf);
    state::ReleaseSharedBuffers();
}
BENCHMARK(GraphicReportReference)->Unit(benchmark::kMillisecond)->UseRealTime();

// One frame of the race on a shown race window, four slots racing: the runs up to the
// clock, the road's two strips, eight texts and four masked bikes drawn off screen and
// the whole picture copied to the window (without the 50 ms wait between frames). A
// race that ends is started again outside the timing.
void RaceFrame(benchmark::State& state) {
    state::AllocateSharedBuffers();
    state::SetStartupDefaults();
    RecordTestIntoAllSlots();
    for (int s = 0; s < 4; ++s) {
        slot_run_index[s] = s;
        slot_evaluated[s] = 1;
        evaluate_slot(s, s);
    }
    auto* window = new TForm4(nullptr);
    window->Show();
    window->StartRace(40.0, 1000.0);
    for (auto _ : state) {
        if (!window->RaceFrame()) {
            state.PauseTiming();
            window->StartRace(40.0, 1000.0);
            state.ResumeTiming();
        }
    }
    window->Hide();
    delete window;
    for (int s = 0; s < 4; ++s) slot_evaluated[s] = 0;
    state::ReleaseSharedBuffers();
}
BENCHMARK(RaceFrame)->Unit(benchmark::kMicrosecond)->UseRealTime();

}  // namespace
