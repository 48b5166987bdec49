// The reference: a minimal Qt widgets program - a main window with a menu bar, a few
// controls and a status bar, shown up to its first paint; then fourteen small windows of
// labels, edits and buttons, made after that paint, each shown for the first time and hidden again (see
// StartProbe.h). The other windows are 400 x 300, or of the size the first argument
// gives ("810x520": the mean size of the program's windows, whose first picture costs
// the window system more than a small one's). With the first argument "empty" the first
// window is an empty QWidget of the size of the operator's main window instead, the
// least any widgets program of that size pays up to its first paint. With the arguments
// "controls <file>" it is a window of that size showing the controls the file lists
// (see ControlList.h) as plain Qt widgets: the operator's program's first page, built
// by Qt alone.
#include <fstream>

#include <QCheckBox>
#include <QComboBox>
#include <QFrame>
#include <QGridLayout>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMainWindow>
#include <QMenuBar>
#include <QPlainTextEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QRadioButton>
#include <QSize>
#include <QSpinBox>
#include <QStringList>
#include <QStatusBar>
#include <QTabWidget>

#include "ControlList.h"
#include "StartProbe.h"

namespace {

constexpr int kOtherWindows = 14;

bool EmptyFirstWindow() {
    const QStringList arguments = QCoreApplication::arguments();
    return arguments.size() > 1 && arguments[1] == "empty";
}

// The file of the controls to show, or "".
QString ControlListFile() {
    const QStringList arguments = QCoreApplication::arguments();
    return arguments.size() > 2 && arguments[1] == "controls" ? arguments[2] : QString();
}

QSize OtherWindowSize() {
    const QStringList arguments = QCoreApplication::arguments();
    if (arguments.size() > 1 && !EmptyFirstWindow() && ControlListFile().isEmpty()) {
        const QStringList parts = arguments[1].split('x');
        const int width = parts.size() == 2 ? parts[0].toInt() : 0;
        const int height = parts.size() == 2 ? parts[1].toInt() : 0;
        if (width > 0 && height > 0) return {width, height};
    }
    return {400, 300};
}

QWidget* OtherWindow(int number, QSize size) {
    auto* window = new QWidget;
    window->setWindowTitle(QString("Window %1").arg(number));
    auto* grid = new QGridLayout(window);
    for (int row = 0; row < 6; ++row) {
        grid->addWidget(new QLabel(QString("Setting %1").arg(row)), row, 0);
        grid->addWidget(new QLineEdit(QString::number(row * 10)), row, 1);
    }
    grid->addWidget(new QPushButton("OK"), 6, 0);
    grid->addWidget(new QPushButton("Cancel"), 6, 1);
    window->resize(size);
    return window;
}

// A plain Qt widget of the listed control's kind, its text shown, under parent (a page
// of a tab widget is the tab of its caption, made current).
QWidget* PlainWidget(const probe::ListedControl& c, QWidget* parent) {
    const QString text = QString::fromStdString(c.text);
    QWidget* widget = nullptr;
    if (c.kind == "button") widget = new QPushButton(text, parent);
    else if (c.kind == "check") widget = new QCheckBox(text, parent);
    else if (c.kind == "radio") widget = new QRadioButton(text, parent);
    else if (c.kind == "edit") widget = new QLineEdit(text, parent);
    else if (c.kind == "memo") widget = new QPlainTextEdit(text, parent);
    else if (c.kind == "group") widget = new QGroupBox(text, parent);
    else if (c.kind == "label" || c.kind == "title") widget = new QLabel(text, parent);
    else if (c.kind == "list") widget = new QListWidget(parent);
    else if (c.kind == "progress") widget = new QProgressBar(parent);
    else if (c.kind == "spin") {
        auto* spin = new QSpinBox(parent);
        spin->setRange(-1000000, 1000000);
        spin->setValue(text.toInt());
        widget = spin;
    } else if (c.kind == "combo") {
        auto* combo = new QComboBox(parent);
        combo->addItem(text);
        widget = combo;
    } else if (c.kind == "panel") {
        auto* panel = new QLabel(text, parent);
        panel->setFrameStyle(QFrame::Panel | QFrame::Raised);
        panel->setAlignment(Qt::AlignCenter);
        widget = panel;
    } else if (c.kind == "tabs") {
        auto* tabs = new QTabWidget(parent);
        for (const QString& caption : text.split('|')) tabs->addTab(new QWidget, caption);
        widget = tabs;
    } else if (auto* tabs = qobject_cast<QTabWidget*>(parent); tabs && c.kind == "page") {
        for (int i = 0; i < tabs->count(); ++i)
            if (tabs->tabText(i) == text) {
                tabs->setCurrentIndex(i);
                return tabs->widget(i);
            }
        widget = new QWidget(parent);
    } else {
        widget = new QWidget(parent);
    }
    QFont font(QString::fromStdString(c.family));
    if (c.pixelSize > 0) font.setPixelSize(c.pixelSize);
    font.setWeight(static_cast<QFont::Weight>(c.weight));
    font.setItalic(c.italic);
    widget->setFont(font);
    return widget;
}

// The controls the file lists, under window; each placed as listed (a page where its
// tab widget puts it).
void BuildListedControls(const QString& file, QWidget* window) {
    std::ifstream in(file.toStdString());
    std::vector<probe::ListedControl> listed;
    std::vector<QWidget*> widgets;
    std::string line;
    while (std::getline(in, line)) {
        probe::ListedControl c;
        if (!probe::ParseListLine(line, c)) continue;
        const bool known = c.parent >= 0 && c.parent < static_cast<int>(widgets.size());
        QWidget* parent = known ? widgets[c.parent] : window;
        QWidget* widget = PlainWidget(c, parent);
        if (c.kind != "page") {
            const int parentLeft = known ? listed[c.parent].left : 0;
            const int parentTop = known ? listed[c.parent].top : 0;
            widget->setGeometry(c.left - parentLeft, c.top - parentTop, c.width, c.height);
        }
        listed.push_back(c);
        widgets.push_back(widget);
    }
}

}  // namespace

// The client size of the operator's main window.
constexpr QSize kMainWindowClient{1016, 741};

// A window of the main window's size, empty or showing the controls the file lists,
// shown up to its first paint; the probe ends there.
void ShowMainSizeWindowUntilPainted(const QString& controlsFile) {
    QWidget main;
    main.setWindowTitle("Reference");
    main.resize(kMainWindowClient);
    if (!controlsFile.isEmpty()) BuildListedControls(controlsFile, &main);
    probe::PaintWatch watch;
    main.show();
    probe::WaitForPaint(&main, watch);
    probe::ReportPainted();
    probe::ReportFinished();
    probe::ReportDone();
}

int main(int argc, char** argv) {
    QApplication app(argc, argv);
    if (EmptyFirstWindow() || !ControlListFile().isEmpty()) {
        ShowMainSizeWindowUntilPainted(ControlListFile());
        return 0;
    }
    QMainWindow main;
    main.setWindowTitle("Reference");
    main.menuBar()->addMenu("File")->addAction("Exit");
    main.menuBar()->addMenu("Help")->addAction("About");
    auto* centre = new QWidget;
    auto* grid = new QGridLayout(centre);
    grid->addWidget(new QLabel("Ready"), 0, 0);
    grid->addWidget(new QPushButton("Start"), 1, 0);
    main.setCentralWidget(centre);
    main.statusBar()->showMessage("Ready");
    main.resize(1024, 768);
    probe::PaintWatch watch;
    main.show();
    probe::WaitForPaint(&main, watch);
    probe::ReportPainted();
    probe::ReportFinished();

    std::vector<QWidget*> others;
    const QSize size = OtherWindowSize();
    for (int i = 0; i < kOtherWindows; ++i) others.push_back(OtherWindow(i + 1, size));
    probe::ReportFirstShows(others, watch, [](QWidget* w) { w->show(); return w; }, [](QWidget* w) { w->hide(); });
    for (QWidget* w : others) delete w;
    probe::ReportDone();
    return 0;
}
