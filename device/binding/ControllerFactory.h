#pragma once

#include <memory>

class AddressTransTable;
class Controller;
class ControllerHelper;
class memAPI;

// Makes the Controllers of one window's controls; owns the name table their
// addresses resolve through.
class ControllerFactory
{
public:
    explicit ControllerFactory(memAPI *api);
    virtual ~ControllerFactory();

    ControllerFactory(const ControllerFactory &) = delete;
    ControllerFactory &operator=(const ControllerFactory &) = delete;

    // Gives the object a new Controller with a fresh address. A Controller it
    // still held is deleted, its observer's registrations removed first.
    void createController(ControllerHelper *object);
    void releaseController(Controller *controller);

    memAPI *memApi() const { return m_memAPI; }
    const AddressTransTable *table() const { return m_table.get(); }

private:
    memAPI *m_memAPI;
    std::unique_ptr<AddressTransTable> m_table;
};
