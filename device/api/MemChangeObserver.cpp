#include "device/model/MemChangeObserver.h"

#include "device/model/memAPI.h"

MemChangeObserver::~MemChangeObserver()
{
    if (m_memAPI)
        m_memAPI->removeObserver(this);
}
