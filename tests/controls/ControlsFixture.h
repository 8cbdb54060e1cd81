#pragma once

// Shared pieces of the control kit's tests: a real memory image with its
// factory, combined images whose rows are told apart by colour, and a
// stand-in pointer (the offscreen platform has none).
#include "controls/PointerDevice.h"
#include "device/binding/ControllerFactory.h"
#include "device/binding/MemProxy.h"
#include "device/api/memAPI.h"
#include "tests/support/EventLoopWait.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QColor>
#include <QDeadlineTimer>
#include <QDir>
#include <QImage>
#include <QPainter>
#include <QPixmap>
#include <QThread>
#include <QWidget>

#include <functional>
#include <vector>

namespace ControlsTesting {

// Row r of a combined image is filled with rowColour(r).
inline QColor rowColour(int row)
{
    static const QColor colours[] = {Qt::red, Qt::green, Qt::blue, Qt::yellow};
    return colours[row % 4];
}

inline QPixmap rowsImage(int width, int height, int rows)
{
    QPixmap image(width, height);
    image.fill(Qt::transparent);
    QPainter painter(&image);
    const int rowHeight = height / rows;
    for (int r = 0; r < rows; ++r)
        painter.fillRect(0, r * rowHeight, width, rowHeight, rowColour(r));
    return image;
}

inline QColor pixel(QWidget *widget, int x, int y)
{
    return widget->grab().toImage().pixelColor(x, y);
}

// The widget's own pixels on a transparent ground (grab() would fill a
// top-level widget with the window background first).
inline QImage renderImage(QWidget *widget)
{
    QImage image(widget->size(), QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    widget->render(&image, QPoint(), QRegion(), QWidget::RenderFlags());
    return image;
}

// Where the screenshots of the kit go (inside the build folder).
inline QString screenshotPath(const QString &name)
{
    QDir().mkpath(QStringLiteral(QZ_SCREENSHOT_DIR));
    return QStringLiteral(QZ_SCREENSHOT_DIR "/") + name + QStringLiteral(".png");
}

// Records where the controls put the pointer; the pointer "is" wherever it
// was last put.
class FakePointer : public PointerDevice
{
public:
    FakePointer() { PointerDevice::install(this); }
    ~FakePointer() override { PointerDevice::install(nullptr); }

    QPoint pos() const override { return position; }
    void setPos(const QPoint &global) override
    {
        position = global;
        moves.push_back(global);
    }

    QPoint position;
    std::vector<QPoint> moves;
};

// A memory image and the factory the windows would hand their controls.
class BoundControlsTest : public ::testing::Test
{
protected:
    // Names, points and connects a control as its window would.
    template <class Control>
    Control *bind(Control *control, const QString &name, int bank = 0, int templ = 0, int knob = 0)
    {
        control->bind(&factory, name, bank, templ, knob);
        return control;
    }

    int cell(const MemAddress &address) const { return api.valueCell(address)->value(); }

    memAPI api;
    ControllerFactory factory{&api};
};

} // namespace ControlsTesting
