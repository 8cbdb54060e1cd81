/*
 * Takes a destroyed observer off its memAPI's list, if it has one.
 */
#include "device/api/MemChangeObserver.h"

#include "device/api/memAPI.h"

MemChangeObserver::~MemChangeObserver()
{
    if (m_memAPI)
        m_memAPI->removeObserver(this);
}
