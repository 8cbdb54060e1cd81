/*
 * Turns a signal emitted on any thread into a later memChanged() call, which tests the active flag
 * again.
 */
#include "device/binding/MemProxyEventObject.h"

#include "device/binding/MemProxy.h"

MemProxyEventObject::MemProxyEventObject(MemProxy *proxy)
    : m_proxy(proxy)
{
    connect(this, &MemProxyEventObject::paramUpdateSignal, this, &MemProxyEventObject::paramUpdateSlot,
            Qt::QueuedConnection);
}

void MemProxyEventObject::paramUpdateSlot()
{
    m_proxy->memChanged();
}
