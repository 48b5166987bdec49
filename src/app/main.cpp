// Entry of the operator's program: an empty main window until the bench windows exist.
#include <clocale>

#include <QApplication>
#include <QWidget>

int main(int argc, char** argv) {
    qputenv("QT_ENABLE_HIGHDPI_SCALING", "0");
    QApplication app(argc, argv);
    std::setlocale(LC_NUMERIC, "C");
    QWidget window;
    window.setWindowTitle("zidaradide");
    window.resize(1024, 768);
    window.show();
    return app.exec();
}
