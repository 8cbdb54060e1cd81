/*
 * Gives a control its Controller and deletes one handed back; they all use the factory's own name
 * table through a plain pointer, so the factory must outlive them.
 */
#include "device/binding/ControllerFactory.h"

#include "device/model/AddressTransTable.h"
#include "device/binding/Controller.h"
#include "device/binding/ControllerHelper.h"
#include "device/api/MemChangeObserver.h"
#include "device/api/memAPI.h"

ControllerFactory::ControllerFactory(memAPI *api)
    : m_memAPI(api), m_table(std::make_unique<AddressTransTable>())
{
}

ControllerFactory::~ControllerFactory() = default;

void ControllerFactory::createController(ControllerHelper *object)
{
    if (!object)
        return;
    if (object->controller()) {
        // The old address object dies with its Controller; no registration
        // may refer to it afterwards.
        auto *observer = dynamic_cast<MemChangeObserver *>(object);
        // A helper that is not also an observer gives null here and has no registration to remove.
        if (observer && m_memAPI)
            m_memAPI->removeObserver(observer);
    }
    object->setController(new Controller(m_memAPI, m_table.get(), new MemAddress(m_table.get())));
}

void ControllerFactory::releaseController(Controller *controller)
{
    delete controller;
}
