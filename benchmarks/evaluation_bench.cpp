// The evaluation and the result graph: four slots of a recorded main test evaluated
// (the core alone, and through evaluate_slot into the shared curves), and a whole
// graph-page update drawing grid, scales, the four slots' curves and the max values
// on the paint boxes of a shown window; the graphic report printed to a PDF. The
// update and the report run beside a reference: the same evaluation and the same
// dots, labels and curves drawn by a plain painter (on images, or on a PDF writer).
#include <benchmark/benchmark.h>

#include <QElapsedTimer>
#include <QImage>
#include <QPageLayout>
#include <QPageSize>
#include <QPainter>
#include <QPaintDevice>
#include <QPaintEngine>
#include <QPainterPath>
#include <QPdfWriter>
#include <QPixmap>
#include <QSaveFile>

#include <malloc.h>
#include <sys/resource.h>

#include <algorithm>
#include <climits>
#include <cstdio>
#include <ctime>
#include <filesystem>
#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

#include "BenchProgram.h"
#include "Medians.h"
#include "Rounds.h"
#include "evaluation/GraphControls.h"
#include "evaluation/CurveRun.h"
#include "evaluation/EvaluationState.h"
#include "evaluation/GraphicReport.h"
#include "evaluation/PrintSettingsWindow.h"
#include "evaluation/PrintedPage.h"
#include "evaluation/RaceWindow.h"
#include "evaluation/ResultGraph.h"
#include "platform/framework/CheckBox.h"
#include "platform/framework/ControlValues.h"
#include "platform/framework/Image.h"
#include "platform/framework/ModalAnswers.h"
#include "platform/graphics/Canvas.h"
#include "platform/graphics/Pen.h"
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
// Made while the graph's window shows the evaluated curves it draws.
class GraphPageReferenceDrawing {
public:
    GraphPageReferenceDrawing() {
        update_graph_page();  // the axes and the evaluated curves the reference draws
        const auto map = evaluation::MappingOf(graph_rpm_min, graph_rpm_max, graph_hp_min, graph_hp_max);
        for (int s = 0; s < 4; ++s) curves_.push_back(PlottedSpline(s, slot_result_curves[rcPower][s], map));
        settings_.ratio = 55.0;
        settings_.showTorque = true;
        for (int y = 36; y < 548; y += 36)
            for (int x = 0; x < 800; x += 6) dots_ << QPoint(x, y);
        for (int x = 60; x < 800; x += 60)
            for (int y = 0; y < 549; y += 3) dots_ << QPoint(x, y);
    }

    void Draw() {
        for (int s = 0; s < 4; ++s)
            benchmark::DoNotOptimize(evaluation::EvaluateRun(
                std::span<const std::uint32_t>(&slot_speed_counts[s][s * 1600], 1600), settings_));
        QPainter p(&plot_);
        p.fillRect(plot_.rect(), Qt::black);
        p.setPen(Qt::white);
        p.drawPoints(dots_);
        for (int s = 0; s < 4; ++s) {
            p.setPen(QColor::fromRgb(evaluation::kSlotColors[s] & 0xFF, (evaluation::kSlotColors[s] >> 8) & 0xFF,
                                     evaluation::kSlotColors[s] >> 16));
            p.drawPolyline(curves_[s].data(), static_cast<int>(curves_[s].size()));
        }
        p.end();
        for (QImage* strip : {&left_, &bottom_, &panel_}) {
            QPainter t(strip);
            t.fillRect(strip->rect(), Qt::darkGray);
            t.setFont(font_);
            t.setPen(Qt::yellow);
            const int labels = strip == &panel_ ? 15 : 18;
            for (int k = 0; k < labels; ++k)
                t.drawText(QPointF(strip == &bottom_ ? 45 * k : 0, 12 + 30 * k), QString::number(10 * k));
        }
    }

private:
    std::vector<std::vector<QPoint>> curves_;
    evaluation::EvaluationSettings settings_;
    QImage plot_{800, 550, QImage::Format_RGB32}, left_{25, 561, QImage::Format_RGB32},
        bottom_{828, 19, QImage::Format_RGB32}, panel_{149, 97, QImage::Format_RGB32};
    QPolygon dots_;
    const QFont font_{QStringLiteral("DejaVu Sans"), 8};
};

void GraphPageReference(benchmark::State& state) {
    state::AllocateSharedBuffers();
    state::SetStartupDefaults();
    RecordTestIntoAllSlots();
    {
        std::unique_ptr<GraphPageReferenceDrawing> reference;
        {
            GraphWindow window;
            reference = std::make_unique<GraphPageReferenceDrawing>();
        }
        for (auto _ : state) reference->Draw();
    }
    state::ReleaseSharedBuffers();
}
BENCHMARK(GraphPageReference)->Unit(benchmark::kMillisecond)->UseRealTime();

// The minor page faults of the process so far: memory the heap gave back to the system
// and takes again is faulted in anew.
long MinorFaults() {
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    return usage.ru_minflt;
}

// The update and its reference by turns, so that the machine's drifting speed weighs on
// both alike. The benchmark program leaves the C library's heap as it comes (it sets
// none of the operator program's heap settings), as a program built on the libraries
// has it: blocks freed at the heap's top are given back to the system, and blocks of
// 128 KiB and more are mapped apart, so a drawing that allocates its work space anew
// on each update pays for the system's pages each time. Iteration time: the update's;
// counters: the medians of both, of the ratios of each turn, and of the page faults
// of each update.
void GraphPageAgainstReference(benchmark::State& state) {
    state::AllocateSharedBuffers();
    state::SetStartupDefaults();
    RecordTestIntoAllSlots();
    std::vector<double> program, reference, ratios, faults;
    {
        GraphWindow window;
        GraphPageReferenceDrawing plain;
        update_graph_page();
        plain.Draw();
        for (auto _ : state) {
            QElapsedTimer timer;
            timer.start();
            const long faultsBefore = MinorFaults();
            update_graph_page();
            const double ours = static_cast<double>(timer.nsecsElapsed()) * 1e-6;
            faults.push_back(static_cast<double>(MinorFaults() - faultsBefore));
            timer.restart();
            plain.Draw();
            const double theirs = static_cast<double>(timer.nsecsElapsed()) * 1e-6;
            state.SetIterationTime(ours * 1e-3);
            program.push_back(ours);
            reference.push_back(theirs);
            ratios.push_back(ours / theirs);
        }
    }
    state::ReleaseSharedBuffers();
    state.counters["program_ms"] = benchstats::Median(program);
    state.counters["reference_ms"] = benchstats::Median(reference);
    state.counters["ratio"] = benchstats::Median(ratios);
    state.counters["faults"] = benchstats::Median(faults);
}
BENCHMARK(GraphPageAgainstReference)
    ->Iterations(benchstats::Rounds(401))
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond);

// The report's window: the Graphs page's controls, the two pictures the report prints
// (the logo, always; the header picture, read from the program's folder, with "Print
// header" checked) and the check box.
class ReportWindow {
public:
    explicit ReportWindow(bool header) {
        auto& c = *Form1Controls;
        c.prtimage1 = new TImage(nullptr);
        c.prtimage2 = new TImage(nullptr);
        c.printheaderbox = new TCheckBox(nullptr);
        c.printheaderbox->SetChecked(header);
        std::snprintf(program_dir, sizeof program_dir, "%s", DYNO_SHIPPED_DEFAULTS);
    }
    ~ReportWindow() {
        auto& c = *Form1Controls;
        delete c.prtimage1;
        delete c.prtimage2;
        delete c.printheaderbox;
        c.prtimage1 = c.prtimage2 = nullptr;
        c.printheaderbox = nullptr;
        program_dir[0] = '\0';
    }

private:
    GraphWindow graphs_;
};

// The report's settings window, and the output file the printer writes.
class ReportPrinting {
public:
    ReportPrinting() : pdf_((std::filesystem::temp_directory_path() / "dyno-report-bench.pdf").string()) {
        Form5 = settings_;
        Printer()->SetOutputFileName(pdf_.c_str());
        fw::SetModalMode(fw::ModalMode::Scripted);
    }
    ~ReportPrinting() {
        fw::ClearShownBoxes();
        Printer()->SetOutputFileName("");
        std::filesystem::remove(pdf_);
        Form5 = nullptr;
        delete settings_;
    }
    void Print() {
        fw::QueueAnswer(fw::BoxAnswer::Print());
        print_graphic_report();
    }

private:
    TForm5* settings_ = new TForm5(nullptr);
    std::string pdf_;
};

// What a page draws, call by call as its painter hands them on: each text with its
// font, pen and baseline point, each picture, each fill of rectangles, each polyline
// and path, with the pen, brush and transform they were drawn with.
struct PageCall {
    enum Kind { kText, kImage, kRects, kPolyline, kPolygon, kPath, kLines, kPoints };
    Kind kind = kText;
    QPen pen;
    QBrush brush;
    QFont font;
    QTransform transform;
    QString text;
    QPointF at;
    QImage image;
    QRectF target, source;
    std::vector<QRect> rects;
    std::vector<QRectF> rectsF;
    std::vector<QPoint> points;
    std::vector<QPointF> pointsF;
    QPainterPath path;
    QPaintEngine::PolygonDrawMode mode = QPaintEngine::PolylineMode;
    std::size_t curve = 0;  // of a polyline: the page's curve it draws
};

// A paint engine that keeps the calls it is given (and draws nothing).
class RecordingEngine : public QPaintEngine {
public:
    RecordingEngine() : QPaintEngine(QPaintEngine::AllFeatures) {}
    std::vector<PageCall> calls;

    bool begin(QPaintDevice*) override { return true; }
    bool end() override { return true; }
    Type type() const override { return QPaintEngine::User; }
    void updateState(const QPaintEngineState& s) override {
        const QPaintEngine::DirtyFlags dirty = s.state();
        if (dirty & DirtyPen) pen_ = s.pen();
        if (dirty & DirtyBrush) brush_ = s.brush();
        if (dirty & DirtyFont) font_ = s.font();
        if (dirty & DirtyTransform) transform_ = s.transform();
        if (dirty & (DirtyClipEnabled | DirtyClipRegion | DirtyClipPath)) clipped_ = s.isClipEnabled() && s.clipOperation() != Qt::NoClip;
    }
    void drawTextItem(const QPointF& at, const QTextItem& item) override {
        PageCall& c = Add(PageCall::kText);
        c.text = item.text();
        c.font = item.font();
        c.at = at;
    }
    void drawImage(const QRectF& target, const QImage& image, const QRectF& source, Qt::ImageConversionFlags) override {
        PageCall& c = Add(PageCall::kImage);
        c.image = image;
        c.target = target;
        c.source = source;
    }
    void drawPixmap(const QRectF& target, const QPixmap& pixmap, const QRectF& source) override {
        drawImage(target, pixmap.toImage(), source, Qt::AutoColor);
    }
    void drawRects(const QRect* rects, int count) override { Add(PageCall::kRects).rects.assign(rects, rects + count); }
    void drawRects(const QRectF* rects, int count) override { Add(PageCall::kRects).rectsF.assign(rects, rects + count); }
    void drawPolygon(const QPoint* points, int count, PolygonDrawMode mode) override {
        PageCall& c = Add(mode == PolylineMode ? PageCall::kPolyline : PageCall::kPolygon);
        c.points.assign(points, points + count);
        c.mode = mode;
    }
    void drawPolygon(const QPointF* points, int count, PolygonDrawMode mode) override {
        PageCall& c = Add(mode == PolylineMode ? PageCall::kPolyline : PageCall::kPolygon);
        c.pointsF.assign(points, points + count);
        c.mode = mode;
    }
    void drawPath(const QPainterPath& path) override { Add(PageCall::kPath).path = path; }
    void drawLines(const QLine* lines, int count) override {
        PageCall& c = Add(PageCall::kLines);
        for (int k = 0; k < count; ++k) c.points.insert(c.points.end(), {lines[k].p1(), lines[k].p2()});
    }
    void drawLines(const QLineF* lines, int count) override {
        PageCall& c = Add(PageCall::kLines);
        for (int k = 0; k < count; ++k) c.pointsF.insert(c.pointsF.end(), {lines[k].p1(), lines[k].p2()});
    }
    void drawPoints(const QPointF* points, int count) override { Add(PageCall::kPoints).pointsF.assign(points, points + count); }
    void drawPoints(const QPoint* points, int count) override { Add(PageCall::kPoints).points.assign(points, points + count); }
    void drawEllipse(const QRectF& r) override {
        QPainterPath path;
        path.addEllipse(r);
        drawPath(path);
    }
    // Whether a call was drawn within a clip.
    bool DrewClipped() const { return drewClipped_; }

private:
    PageCall& Add(PageCall::Kind kind) {
        if (clipped_) drewClipped_ = true;
        PageCall& c = calls.emplace_back();
        c.kind = kind;
        c.pen = pen_;
        c.brush = brush_;
        c.font = font_;
        c.transform = transform_;
        return c;
    }
    QPen pen_;
    QBrush brush_;
    QFont font_;
    QTransform transform_;
    bool clipped_ = false;
    bool drewClipped_ = false;
};

// A page of the printer's size and resolution whose painter records.
class RecordingPage : public QPaintDevice {
public:
    RecordingPage(int width, int height, int dpi) : width_(width), height_(height), dpi_(dpi) {}
    ~RecordingPage() override = default;
    QPaintEngine* paintEngine() const override { return &engine_; }
    std::vector<PageCall>& Calls() { return engine_.calls; }
    bool DrewClipped() const { return engine_.DrewClipped(); }

protected:
    int metric(PaintDeviceMetric metric) const override {
        switch (metric) {
            case PdmWidth: return width_;
            case PdmHeight: return height_;
            case PdmWidthMM: return width_ * 254 / (10 * dpi_);
            case PdmHeightMM: return height_ * 254 / (10 * dpi_);
            case PdmDpiX:
            case PdmDpiY:
            case PdmPhysicalDpiX:
            case PdmPhysicalDpiY: return dpi_;
            case PdmDepth: return 32;
            case PdmNumColors: return INT_MAX;
            case PdmDevicePixelRatio: return 1;
            case PdmDevicePixelRatioScaled: return static_cast<int>(QPaintDevice::devicePixelRatioFScale());
            default: return 0;
        }
    }

private:
    int width_, height_, dpi_;
    mutable RecordingEngine engine_;
};

// The calls the program's report page hands its painter (the page drawn once on the
// printer's canvas, attached to a recording page of the printer's size).
std::vector<PageCall> RecordReportPage() {
    TPrinter* printer = Printer();
    const int width = printer->PageWidth(), height = printer->PageHeight(), dpi = printer->Resolution();
    RecordingPage page(width, height, dpi);
    {
        QPainter painter(&page);
        printer->Canvas()->AttachDevice(&painter, width, height, dpi, dpi, true);
        draw_graphic_report_page(*printer);
        printer->Canvas()->DetachDevice();
    }
    if (page.DrewClipped()) throw std::runtime_error("the report's page draws clipped: the reference does not");
    return std::move(page.Calls());
}

// The curves of the report's page worked out as the program works them out, from the
// runs' samples with the evaluation's own printed-curve arithmetic (as the graph's
// reference evaluates the runs with the evaluation's core): each chosen slot's power
// and torque as shown, in the order the page draws them, each as the polyline the
// printer gets (the run of lines the page draws along the path).
class ReportCurves {
public:
    ReportCurves() {
        TPrinter* printer = Printer();
        const bool bySpeed = graph_x_is_speed == 1;
        const int framePen = evaluation::FramePenWidth(fw::TextOf(Form1Controls->printlinewidth_edit).str());
        scales_ = evaluation::ReportScalesOf(printer->PageWidth(), printer->PageHeight(), graph_hp_min, graph_hp_max,
                                             bySpeed ? graph_speed_min : graph_rpm_min,
                                             bySpeed ? graph_speed_max : graph_rpm_max, framePen);
        const evaluation::PageFrame& f = scales_.frame;
        limits_ = TRect(TruncToInt(f.left), TruncToInt(f.top), TruncToInt(f.right), TruncToInt(f.bottom));
        TPen pen;
        pen.SetWidth(evaluation::CurvePenWidth());
        coveredFrom_ = evaluation::CoveredFromRow(limits_.Bottom, framePen, pen.Width());
        for (int s = 0; s < 4; ++s) {
            if (!evaluation::ReportSlotChosen(s)) continue;
            const double along = evaluation::GraphSpeedFactor(s, slot_run_index[s]);
            for (const auto [shown, kind] : {std::pair{show_slot_hp[s], rcPower}, std::pair{show_slot_tq[s], rcTorque}})
                if (shown == 1)
                    sources_.push_back(
                        {slot_result_curves[kind][s], slot_result_curves[rcSpeed][s], along, slot_curve_points[s]});
        }
    }
    std::size_t Count() const { return sources_.size(); }
    // Curve k's polyline (held until the next curve is worked out); empty for a curve the
    // page leaves out.
    const std::vector<QPoint>& Polyline(std::size_t k) {
        const Source& c = sources_[k];
        const std::span<const double> values(c.values, state::kRunSamples);
        const int n = evaluation::PrintedCurveControls(
            values, std::span<const double>(c.speed, state::kRunSamples),
            evaluation::ShownSamplesOf(values, graph_hp_min, c.points), c.along, graph_hp_min, scales_, controls_.data());
        polyline_.clear();
        if (n == 0) return polyline_;
        evaluation::PrintedCurvePath(std::span<const SplinePoint>(controls_.data(), static_cast<std::size_t>(n) + 3), n,
                                     limits_, coveredFrom_, path_);
        evaluation::CurveRunPolyline(path_.front(), std::span<const TPoint>(path_).subspan(1), run_);
        for (const TPoint& p : run_) polyline_.emplace_back(p.x, p.y);
        return polyline_;
    }

private:
    struct Source {
        const double* values;
        const double* speed;
        double along;
        int points;
    };
    std::vector<Source> sources_;
    evaluation::ReportScales scales_;
    TRect limits_;
    int coveredFrom_ = 0;
    std::vector<SplinePoint> controls_ = std::vector<SplinePoint>(state::kRunSamples + 3);
    std::vector<TPoint> path_, run_;
    std::vector<QPoint> polyline_;
};

// The reference of the report: an A4 PDF at 600 dpi written by a plain painter with
// what the program's page draws, call by call (the frame, the logo, the header picture
// with "Print header", the grid's dots as one fill of rectangles, every text of the
// axes and legends in its font, colour and place), each with the pen, brush and font it
// needs and no more; the curves worked out anew for each document, as the program does.
class ReportReference {
public:
    explicit ReportReference(std::vector<PageCall> calls)
        : pdf_((std::filesystem::temp_directory_path() / "dyno-report-reference-bench.pdf").string()),
          calls_(std::move(calls)) {
        layout_ = QPageLayout(QPageSize(QPageSize::A4), QPageLayout::Portrait, QMarginsF(5, 5, 5, 5),
                              QPageLayout::Millimeter);
        std::size_t curve = 0;
        for (PageCall& c : calls_) {
            // The program draws with translations only: the reference draws at the
            // points they lead to, with none.
            if (c.transform.type() > QTransform::TxTranslate) throw std::runtime_error("the page draws turned or scaled");
            if (c.kind == PageCall::kText) {
                c.at = c.transform.map(c.at);
                c.transform.reset();
            }
            if (c.kind != PageCall::kPolyline) continue;
            // The page's polylines are its curves: the reference's must be the same.
            while (curve < curves_.Count() && curves_.Polyline(curve).empty()) ++curve;
            if (curve >= curves_.Count() || !c.pointsF.empty() ||
                curves_.Polyline(curve) != std::vector<QPoint>(c.points.begin(), c.points.end()))
                throw std::runtime_error("the reference's curves are not the page's");
            c.points.clear();
            c.curve = curve++;
        }
        for (; curve < curves_.Count(); ++curve)
            if (!curves_.Polyline(curve).empty()) throw std::runtime_error("the page leaves out curves the reference draws");
    }
    ~ReportReference() { std::filesystem::remove(pdf_); }
    // Texts drawn, for the benchmark's counters.
    int Texts() const {
        return static_cast<int>(std::count_if(calls_.begin(), calls_.end(), [](const PageCall& c) { return c.kind == PageCall::kText; }));
    }

    // Written as a program writes a document without losing the file a user had: into
    // a new file beside it, which takes the old one's place once it is on the disk.
    void Print() {
        QSaveFile file(QString::fromStdString(pdf_));
        if (!file.open(QIODevice::WriteOnly)) throw std::runtime_error("the reference's document cannot be written");
        QPdfWriter writer(&file);
        writer.setPageLayout(layout_);
        writer.setResolution(600);
        writer.setTitle(QStringLiteral("vandor print"));
        writer.setCreator(QStringLiteral("Chassis dynamometer"));
        QPainter p(&writer);
        p.setRenderHint(QPainter::Antialiasing, false);
        for (const PageCall& c : calls_) {
            if (c.kind == PageCall::kText) {
                p.setFont(c.font);
                p.setPen(c.pen);
                p.drawText(c.at, c.text);
                continue;
            }
            p.setTransform(c.transform);
            p.setPen(c.pen);
            p.setBrush(c.brush);
            switch (c.kind) {
                case PageCall::kImage: p.drawImage(c.target, c.image, c.source); break;
                case PageCall::kRects:
                    if (!c.rects.empty()) p.drawRects(c.rects.data(), static_cast<int>(c.rects.size()));
                    if (!c.rectsF.empty()) p.drawRects(c.rectsF.data(), static_cast<int>(c.rectsF.size()));
                    break;
                case PageCall::kPolyline: {
                    const std::vector<QPoint>& curve = curves_.Polyline(c.curve);
                    if (!curve.empty()) p.drawPolyline(curve.data(), static_cast<int>(curve.size()));
                    break;
                }
                case PageCall::kPolygon:
                    if (!c.points.empty()) p.drawPolygon(c.points.data(), static_cast<int>(c.points.size()));
                    if (!c.pointsF.empty()) p.drawPolygon(c.pointsF.data(), static_cast<int>(c.pointsF.size()));
                    break;
                case PageCall::kPath: p.drawPath(c.path); break;
                case PageCall::kLines:
                    for (std::size_t k = 0; k + 1 < c.points.size(); k += 2) p.drawLine(c.points[k], c.points[k + 1]);
                    for (std::size_t k = 0; k + 1 < c.pointsF.size(); k += 2) p.drawLine(c.pointsF[k], c.pointsF[k + 1]);
                    break;
                case PageCall::kPoints:
                    if (!c.points.empty()) p.drawPoints(c.points.data(), static_cast<int>(c.points.size()));
                    if (!c.pointsF.empty()) p.drawPoints(c.pointsF.data(), static_cast<int>(c.pointsF.size()));
                    break;
                case PageCall::kText: break;
            }
        }
        p.end();
        if (!file.commit()) throw std::runtime_error("the reference's document was not written");
    }

private:
    std::string pdf_;
    QPageLayout layout_;
    std::vector<PageCall> calls_;
    ReportCurves curves_;
};

// A whole graphic report of the four slots, power and torque on the rpm axis, printed
// to a PDF file (print dialog answered, file written and renamed into place); with
// the argument 1 "Print header" is checked.
void GraphicReportToPdf(benchmark::State& state) {
    state::AllocateSharedBuffers();
    state::SetStartupDefaults();
    RecordTestIntoAllSlots();
    {
        ReportWindow window(state.range(0) == 1);
        update_graph_page();
        for (int s = 0; s < 4; ++s) show_slot_tq[s] = 1;
        ReportPrinting printing;
        for (auto _ : state) printing.Print();
    }
    state::ReleaseSharedBuffers();
}
BENCHMARK(GraphicReportToPdf)->Arg(0)->Arg(1)->ArgName("header")->Unit(benchmark::kMillisecond)->UseRealTime();

void GraphicReportReference(benchmark::State& state) {
    state::AllocateSharedBuffers();
    state::SetStartupDefaults();
    RecordTestIntoAllSlots();
    {
        ReportWindow window(state.range(0) == 1);
        update_graph_page();
        for (int s = 0; s < 4; ++s) show_slot_tq[s] = 1;
        ReportPrinting printing;
        printing.Print();  // the pictures read and drawn into their holders, the remark lines chosen
        ReportReference reference(RecordReportPage());
        state.counters["texts"] = reference.Texts();
        for (auto _ : state) reference.Print();
    }
    state::ReleaseSharedBuffers();
}
BENCHMARK(GraphicReportReference)->Arg(0)->Arg(1)->ArgName("header")->Unit(benchmark::kMillisecond)->UseRealTime();

// The processor time of the whole process so far, in milliseconds.
double ProcessorMilliseconds() {
    timespec now{};
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &now);
    return static_cast<double>(now.tv_sec) * 1e3 + static_cast<double>(now.tv_nsec) * 1e-6;
}

// The report and its reference by turns, so that the machine's drifting speed weighs
// on both alike. Each starts from a heap whose free pages went back to the system:
// both share the process's heap, and a document's end gives back the heap's top (the
// PDF writer's buffers of megabytes are freed there), so without it whichever lands
// its next blocks on pages given back pays some ten microseconds a page, and which one
// that is follows the other's last blocks (a buffer of 128 KiB more or less turned a
// 5 % lead into a 5 % lag). Iteration time: the report's; counters: the medians of
// both and of the ratios of each turn, of the time and of the processor time (on a
// busy machine the time waits for the processor and the disk), and the minor page
// faults of each.
void GraphicReportAgainstReference(benchmark::State& state) {
    state::AllocateSharedBuffers();
    state::SetStartupDefaults();
    RecordTestIntoAllSlots();
    std::vector<double> program, reference, ratios, processorRatios, programFaults, referenceFaults;
    {
        const bool header = state.range(0) == 1;
        ReportWindow window(header);
        update_graph_page();
        for (int s = 0; s < 4; ++s) show_slot_tq[s] = 1;
        ReportPrinting printing;
        printing.Print();  // the pictures read and drawn into their holders once, as the program keeps them
        ReportReference plain(RecordReportPage());
        for (auto _ : state) {
            malloc_trim(0);
            QElapsedTimer timer;
            timer.start();
            double processor = ProcessorMilliseconds();
            long faults = MinorFaults();
            printing.Print();
            const double ours = static_cast<double>(timer.nsecsElapsed()) * 1e-6;
            const double oursProcessor = ProcessorMilliseconds() - processor;
            programFaults.push_back(static_cast<double>(MinorFaults() - faults));
            malloc_trim(0);
            timer.restart();
            processor = ProcessorMilliseconds();
            faults = MinorFaults();
            plain.Print();
            const double theirs = static_cast<double>(timer.nsecsElapsed()) * 1e-6;
            const double theirsProcessor = ProcessorMilliseconds() - processor;
            referenceFaults.push_back(static_cast<double>(MinorFaults() - faults));
            state.SetIterationTime(ours * 1e-3);
            program.push_back(ours);
            reference.push_back(theirs);
            ratios.push_back(ours / theirs);
            processorRatios.push_back(oursProcessor / theirsProcessor);
        }
    }
    state::ReleaseSharedBuffers();
    if (ratios.empty()) return;
    state.counters["program_ms"] = benchstats::Median(program);
    state.counters["reference_ms"] = benchstats::Median(reference);
    state.counters["ratio"] = benchstats::Median(ratios);
    state.counters["processor_ratio"] = benchstats::Median(processorRatios);
    state.counters["program_faults"] = benchstats::Median(programFaults);
    state.counters["reference_faults"] = benchstats::Median(referenceFaults);
}
BENCHMARK(GraphicReportAgainstReference)
    ->Arg(0)
    ->Arg(1)
    ->ArgName("header")
    ->Iterations(benchstats::Rounds(41))
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond);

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
