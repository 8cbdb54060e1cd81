#pragma once

#include <QPixmap>

class QLabel;

// The lamp that runs along a label while the scan or the synchronisation
// waits: the lamp picture slides in from the left in steps of a few pixels,
// one step per tick, and starts over once it reaches the right edge.
namespace RunningLamp {

constexpr int StepPixels = 7;
constexpr int TickMs = 50;

QPixmap picture();
// Where a step draws the picture (its left edge), and the step that follows.
int left(int step, int lampWidth);
int nextStep(int step, int lampWidth, int labelWidth);
// Draws this step onto the label; returns the next step.
int drawStep(QLabel *label, const QPixmap &lamp, int step);

} // namespace RunningLamp
