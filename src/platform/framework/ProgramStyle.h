#pragma once
// Inside of the framework: the style the program's widgets are drawn in, Qt's own
// style of the platform with the classic sunken border of edits (drawn with a few
// filled lines, where the platform style strokes a smoothed rounded frame for each).
#include <QProxyStyle>

namespace fw::detail {

class ProgramStyle : public QProxyStyle {
public:
    void drawPrimitive(PrimitiveElement element, const QStyleOption* option, QPainter* painter,
                       const QWidget* widget) const override;
    int pixelMetric(PixelMetric metric, const QStyleOption* option, const QWidget* widget) const override;
    int styleHint(StyleHint hint, const QStyleOption* option = nullptr, const QWidget* widget = nullptr,
                  QStyleHintReturn* returnData = nullptr) const override;
};

// Makes it the application's style (once a QApplication exists).
void InstallProgramStyle();

}  // namespace fw::detail
