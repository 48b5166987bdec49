// The print dialog as the operator uses it: the page set in its properties (paper,
// orientation, margins) is the page the printer prints on; a print without opening
// them keeps the page the printer had.
#include <QApplication>
#include <QComboBox>
#include <QDialog>
#include <QDialogButtonBox>
#include <QDoubleSpinBox>
#include <QElapsedTimer>
#include <QPushButton>
#include <QRadioButton>
#include <QTimer>
#include <gtest/gtest.h>

#include <functional>

#include "platform/framework/ModalAnswers.h"
#include "platform/framework/PrintDialog.h"
#include "platform/graphics/Printer.h"

namespace {

// Once a modal dialog other than `under` shows, `action` runs with it (and should end
// it); should none show within five seconds, the test fails and the dialogs are left
// by rejecting them so the test does not hang.
void WhenDialogShows(QWidget* under, std::function<void(QDialog*)> action) {
    auto* poll = new QTimer;
    auto* waited = new QElapsedTimer;
    waited->start();
    QObject::connect(poll, &QTimer::timeout, [=] {
        auto* dialog = qobject_cast<QDialog*>(QApplication::activeModalWidget());
        const bool shown = dialog != nullptr && dialog != under && dialog->isVisible();
        if (!shown && waited->elapsed() < 5000) return;
        poll->stop();
        poll->deleteLater();
        delete waited;
        if (!shown) {
            ADD_FAILURE() << "no dialog showed";
            if (dialog != nullptr) dialog->reject();
            return;
        }
        action(dialog);
    });
    poll->start(5);
}

template <class Child>
Child* Named(QWidget* parent, const char* name) {
    Child* child = parent->findChild<Child*>(name);
    if (child == nullptr) ADD_FAILURE() << "no " << name << " in " << parent->metaObject()->className();
    return child;
}

QRadioButton* Captioned(QWidget* parent, const QString& caption) {
    for (QRadioButton* button : parent->findChildren<QRadioButton*>())
        if (button->text().remove(QLatin1Char('&')) == caption) return button;
    ADD_FAILURE() << "no " << caption.toStdString() << " in " << parent->metaObject()->className();
    return nullptr;
}

class PrintDialogPage : public ::testing::Test {
protected:
    void SetUp() override { fw::SetModalMode(fw::ModalMode::Interactive); }
    void TearDown() override {
        fw::SetModalMode(fw::ModalMode::Scripted);
        TPrinter* printer = Printer();
        printer->SetOutputFileName("", TPrinter::kForNextJob);
        printer->SetOutputFileName("");
        printer->SetOrientation(poPortrait);
        printer->SetPaperSize(210, 297);
        printer->SetMargins({});
    }
};

// Properties: landscape, 20 mm margins all round, then Print: the printer's next
// pages are landscape A4 with those margins.
TEST_F(PrintDialogPage, ThePageSetInThePropertiesIsThePrintersPage) {
    WhenDialogShows(nullptr, [](QDialog* print) {
        WhenDialogShows(print, [](QDialog* properties) {
            if (QRadioButton* landscape = Captioned(properties, "Landscape")) landscape->click();
            if (auto* unit = Named<QComboBox>(properties, "unitCombo")) unit->setCurrentIndex(0);  // millimetres
            for (const char* side : {"topMargin", "leftMargin", "rightMargin", "bottomMargin"})
                if (auto* margin = Named<QDoubleSpinBox>(properties, side)) margin->setValue(20);
            if (auto* buttons = Named<QDialogButtonBox>(properties, nullptr))
                buttons->button(QDialogButtonBox::Ok)->click();
        });
        if (auto* button = Named<QPushButton>(print, "properties")) button->click();
        print->accept();
    });
    TPrintDialog dialog(nullptr);
    ASSERT_TRUE(dialog.Execute());
    const TPrinter* printer = Printer();
    EXPECT_EQ(printer->Orientation(), poLandscape);
    EXPECT_NEAR(printer->Margins().Left, 20, 0.5);
    EXPECT_NEAR(printer->Margins().Top, 20, 0.5);
    EXPECT_NEAR(printer->Margins().Right, 20, 0.5);
    EXPECT_NEAR(printer->Margins().Bottom, 20, 0.5);
    EXPECT_NEAR(printer->PaperWidthMm(), 210, 0.5);
    EXPECT_NEAR(printer->PaperHeightMm(), 297, 0.5);
    EXPECT_GT(printer->PageWidth(), printer->PageHeight());
}

// Print without opening the properties keeps the printer's page as it was.
TEST_F(PrintDialogPage, PrintWithoutThePropertiesKeepsThePage) {
    Printer()->SetMargins({12, 12, 12, 12});
    WhenDialogShows(nullptr, [](QDialog* print) { print->accept(); });
    TPrintDialog dialog(nullptr);
    ASSERT_TRUE(dialog.Execute());
    EXPECT_EQ(Printer()->Orientation(), poPortrait);
    EXPECT_EQ(Printer()->Margins(), (TPrinterMargins{12, 12, 12, 12}));
}

}  // namespace
