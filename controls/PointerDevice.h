#pragma once

#include <QPoint>

// The mouse pointer as the drag controls read and move it. The real one is
// the toolkit's cursor; tests install a stand-in, since a platform without a
// pointer (offscreen) ignores every move.
class PointerDevice
{
public:
    virtual ~PointerDevice();

    // Global screen coordinates.
    virtual QPoint pos() const;
    virtual void setPos(const QPoint &global);

    static PointerDevice &current();
    // Null puts the real pointer back. The device is not owned.
    static void install(PointerDevice *device);
};
