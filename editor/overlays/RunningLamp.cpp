/*
 * Paints single frames of the moving lamp; the caller keeps the step and passes back what
 * drawStep() returned.
 */
#include "editor/overlays/RunningLamp.h"

#include "controls/SkinImage.h"

#include <QLabel>
#include <QPainter>

namespace RunningLamp {

QPixmap picture()
{
    return SkinImage::read(QStringLiteral(":/images/qz_led_autosync.png"));
}

int left(int step, int lampWidth)
{
    // A lamp 30 wide starts at -23, showing 7 pixels.
    return step * StepPixels - lampWidth + StepPixels;
}

int nextStep(int step, int lampWidth, int labelWidth)
{
    // In a label 100 wide, step 17 draws at 96; 103 would be outside, so 0 follows.
    return left(step, lampWidth) + StepPixels < labelWidth ? step + 1 : 0;
}

int drawStep(QLabel *label, const QPixmap &lamp, int step)
{
    QPixmap frame(label->size());
    frame.fill(Qt::transparent);
    {
        QPainter painter(&frame);
        painter.drawPixmap(left(step, lamp.width()), 0, lamp);
    }
    label->setPixmap(frame);
    return nextStep(step, lamp.width(), label->width());
}

} // namespace RunningLamp
