#pragma once

// Walks over a window's object tree, run once after its form is built.
// Each walk takes a copy of the child list first and checks every object's
// type as it goes; the MemProxy walks also descend into objects that are
// not widgets.

class ControllerFactory;
class QObject;
class QWidget;

// The skin fonts ("Tolvex EBM 8" and "Tolvex EBM 10") at their sizes and
// without antialiasing, for the widget and its descendants; a widget without
// a font of its own takes its parent's.
void applySkinFont(QWidget *widget);

// Gives every memory-bound object the factory and connects it.
void attachControllerFactory(ControllerFactory *factory, QObject *object);

// Points every memory-bound object at a bank, template or knob.
void setBankIndexRecursive(QObject *object, int index);
void setTemplateIndexRecursive(QObject *object, int index);
void setKnobIndexRecursive(QObject *object, int index);

// The filter sees the events of the widget and of every widget below it.
void installEventFilterRecursive(QObject *filter, QWidget *widget);
