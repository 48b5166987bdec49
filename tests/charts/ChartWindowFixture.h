#pragma once
// A 300 x 200 chart on a window whose data area (240 x 152 pixels) shows one world
// unit a pixel: x 0..240 from the left, y 0..152 from the bottom, so that control
// pixel (50 + x, 168 - y) shows world (x, y).
#include <memory>

#include <gtest/gtest.h>

#include "platform/framework/Forms.h"
#include "charts/XYChart.h"

class ChartWindow : public ::testing::Test {
protected:
    void SetUp() override {
        form = std::make_unique<TForm>(nullptr);
        form->SetBorderStyle(bsNone);
        form->SetBounds(0, 0, 400, 300);
        form->Show();
        chart = new TXYChart(form.get());
        chart->SetParent(form.get());
        chart->SetBounds(10, 10, 300, 200);
        chart->SetRange(1, 0, 0, 240, 152);
    }

    std::unique_ptr<TForm> form;
    TXYChart* chart = nullptr;
};
