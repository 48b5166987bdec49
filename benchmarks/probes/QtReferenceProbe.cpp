// The reference: a minimal Qt widgets program - a main window with a menu bar, a few
// controls and a status bar, shown up to its first paint; then fourteen small windows of
// labels, edits and buttons, made after that paint, each shown for the first time and hidden again (see
// StartProbe.h). The other windows are 400 x 300, or of the size the first argument
// gives ("810x520": the mean size of the program's windows, whose first picture costs
// the window system more than a small one's). With the first argument "empty" the first
// window is an empty QWidget of the size of the operator's main window instead, the
// least any widgets program of that size pays up to its first paint.
#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMainWindow>
#include <QMenuBar>
#include <QPushButton>
#include <QSize>
#include <QStringList>
#include <QStatusBar>

#include "StartProbe.h"

namespace {

constexpr int kOtherWindows = 14;

bool EmptyFirstWindow() {
    const QStringList arguments = QCoreApplication::arguments();
    return arguments.size() > 1 && arguments[1] == "empty";
}

QSize OtherWindowSize() {
    const QStringList arguments = QCoreApplication::arguments();
    if (arguments.size() > 1 && !EmptyFirstWindow()) {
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

}  // namespace

// The client size of the operator's main window.
constexpr QSize kMainWindowClient{1016, 741};

void ShowEmptyWindowUntilPainted() {
    QWidget main;
    main.setWindowTitle("Reference");
    main.resize(kMainWindowClient);
    probe::PaintWatch watch;
    main.show();
    probe::WaitForPaint(&main, watch);
    probe::ReportPainted();
    probe::ReportFinished();
    probe::ReportDone();
}

int main(int argc, char** argv) {
    QApplication app(argc, argv);
    if (EmptyFirstWindow()) {
        ShowEmptyWindowUntilPainted();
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
