/*
 * Routes reads and moves of the pointer to the installed device, or to the real cursor when there
 * is none.
 */
#include "controls/PointerDevice.h"

#include <QCursor>

namespace {

PointerDevice realPointer;
PointerDevice *installed = nullptr;

} // namespace

PointerDevice::~PointerDevice() = default;

QPoint PointerDevice::pos() const
{
    return QCursor::pos();
}

void PointerDevice::setPos(const QPoint &global)
{
    QCursor::setPos(global);
}

PointerDevice &PointerDevice::current()
{
    return installed ? *installed : realPointer;
}

void PointerDevice::install(PointerDevice *device)
{
    // Only the address is kept: install null before destroying the device.
    installed = device;
}
