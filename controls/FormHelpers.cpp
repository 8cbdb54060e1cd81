/*
 * Walks an object tree depth first, parent before children, to hand out fonts, event filters, the
 * factory and indexes. The MemProxy walks share forEachMemProxy(), and the three index setters
 * differ only in the level they pass to setIndex(): 0 for bank, 1 for template, 2 for knob.
 */
#include "controls/FormHelpers.h"

#include "controls/BoundControl.h"
#include "controls/SkinFonts.h"

#include <QFont>
#include <QWidget>

#include <functional>

namespace {

void forEachMemProxy(QObject *object, const std::function<void(MemProxy *)> &apply)
{
    if (!object)
        return;
    // MemProxy is a second base beside the toolkit class, so this is a cast across the hierarchy,
    // resolved at run time.
    if (auto *proxy = dynamic_cast<MemProxy *>(object))
        apply(proxy);
    // The copy keeps the loop valid if apply() adds children; apply() must not delete objects
    // still to be visited.
    const QObjectList children = object->children();
    for (QObject *child : children)
        forEachMemProxy(child, apply);
}

void setIndexRecursive(QObject *object, int index, int level)
{
    forEachMemProxy(object, [=](MemProxy *proxy) { proxy->setIndex(index, level); });
}

} // namespace

void applySkinFont(QWidget *widget)
{
    if (!widget)
        return;
    // Set when the widget was given a font explicitly, not when it merely inherits one.
    if (widget->testAttribute(Qt::WA_SetFont)) {
        QFont font = SkinFonts::drawn(widget->font());
        // Only the two skin families are changed; with any other family the adjusted copy is
        // dropped and the widget keeps its font.
        if (font.family() == SkinFonts::smallFamily) {
            font.setPointSize(8);
            widget->setFont(font);
        } else if (font.family() == SkinFonts::largeFamily) {
            font.setPointSize(10);
            widget->setFont(font);
        }
    } else if (QWidget *parent = widget->parentWidget(); parent && parent->testAttribute(Qt::WA_SetFont)) {
        // Setting the font also marks this widget as having its own, so its children copy it in
        // turn. This relies on parents being handled first.
        widget->setFont(parent->font());
    }
    const QObjectList children = widget->children();
    for (QObject *child : children) {
        if (auto *childWidget = qobject_cast<QWidget *>(child))
            applySkinFont(childWidget);
    }
}

void attachControllerFactory(ControllerFactory *factory, QObject *object)
{
    forEachMemProxy(object, [=](MemProxy *proxy) { proxy->bind(factory); });
}

void setBankIndexRecursive(QObject *object, int index)
{
    setIndexRecursive(object, index, 0);
}

void setTemplateIndexRecursive(QObject *object, int index)
{
    setIndexRecursive(object, index, 1);
}

void setKnobIndexRecursive(QObject *object, int index)
{
    setIndexRecursive(object, index, 2);
}

void installEventFilterRecursive(QObject *filter, QWidget *widget)
{
    if (!widget)
        return;
    widget->installEventFilter(filter);
    const QObjectList children = widget->children();
    for (QObject *child : children) {
        if (auto *childWidget = qobject_cast<QWidget *>(child))
            installEventFilterRecursive(filter, childWidget);
    }
}
