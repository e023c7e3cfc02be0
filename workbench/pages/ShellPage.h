// A chart page whose controls and handlers still live in the main window: it serves the page
// interface through the handlers the main window gives it.
#pragma once

#include "ChartPage.h"

#include <functional>

class ShellPage final : public ChartPage {
    Q_OBJECT
public:
    using ChartPage::ChartPage;

    std::function<void()> onAbort;
    std::function<void(bool)> onBusy;
    std::function<void(QSize)> onLayOut;
    Chart *chart = nullptr;
    QString suffix;

    void abortDrawing() override { onAbort(); }
    void setDrawingBusy(bool busy) override { onBusy(busy); }
    void layOut(QSize size) override { onLayOut(size); }
    Chart *pictureChart() const override { return chart; }
    QString pictureSuffix() const override { return suffix; }
};
