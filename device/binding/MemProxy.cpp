/*
 * Ties a control to one memory item in stages: the name and indices are stored, connectMemory()
 * gets a Controller from the factory, resolves the address and registers the observer, and
 * m_active then opens reads and writes. From there a memory change arrives in memChanged(), which
 * redraws at once on the GUI thread and queues the redraw from any other. Clearing the name and
 * calling connectMemory() again undoes the binding.
 */
#include "device/binding/MemProxy.h"

#include "device/binding/Controller.h"
#include "device/binding/ControllerFactory.h"
#include "device/binding/MemProxyEventObject.h"
#include "device/api/memAPI.h"

#include <QCoreApplication>
#include <QThread>

MemProxy::MemProxy()
    : m_eventObject(std::make_unique<MemProxyEventObject>(this))
{
}

MemProxy::~MemProxy()
{
    // Registrations first (waiting for a walk on another thread), then the
    // event object with any refresh still queued, then, in the base, the
    // Controller and the address object the registrations referred to.
    m_active.store(false);
    if (memApi())
        memApi()->removeObserver(this);
    m_eventObject.reset();
}

void MemProxy::bind(ControllerFactory *factory)
{
    setControllerFactory(factory);
    connectMemory();
}

void MemProxy::bind(ControllerFactory *factory, const QString &namedAddress, int bank, int templ, int knob)
{
    // Name and indices go in before connecting, because connectMemory() of this class takes a
    // missing name as a request to unbind and resolves the address from the stored indices.
    setNamedAddress(namedAddress);
    setIndex(bank, 0);
    setIndex(templ, 1);
    setIndex(knob, 2);
    bind(factory);
}

void MemProxy::setIndex(int index, int level)
{
    switch (level) {
    case 0: m_bankIndex = index; break;
    case 1: m_templateIndex = index; break;
    case 2: m_knobIndex = index; break;
    default: return;
    }
    // While inactive the index is only stored, for resolveAddress() to use later. While active,
    // setIndex(5, 1) goes on to setTemplate(5), which passes 5 for the template and -1 for the
    // bank.
    if (!m_active.load())
        return;
    switch (level) {
    case 0: setBank(index); break;
    case 1: setTemplate(index); break;
    default: setKnob(index); break;
    }
    // The moved control refreshes even when no other observer is there.
    memChanged();
}

int MemProxy::value() const
{
    return m_active.load() ? ControllerHelper::value() : 0;
}

int MemProxy::minimum() const
{
    return m_active.load() ? ControllerHelper::minimum() : 0;
}

int MemProxy::maximum() const
{
    return m_active.load() ? ControllerHelper::maximum() : 0;
}

QString MemProxy::stringValue() const
{
    return m_active.load() ? ControllerHelper::stringValue() : QString();
}

bool MemProxy::setValue(int value)
{
    return m_active.load() && ControllerHelper::setValue(value);
}

bool MemProxy::setStringValue(const QString &text)
{
    return m_active.load() && ControllerHelper::setStringValue(text);
}

void MemProxy::registerObserver()
{
    if (!controller())
        return;
    setMemApi(controller()->memApi());
    controller()->registerObserver(this);
}

void MemProxy::resolveAddress()
{
    // A name with a slash is passed without the knob index, so "cutoff/remoteNumber" goes with
    // bank and template only.
    if (m_namedAddress.contains(QLatin1Char('/')))
        setKnobField(m_bankIndex, m_templateIndex, m_namedAddress);
    else
        setNamed(m_bankIndex, m_templateIndex, m_knobIndex, m_namedAddress);
}

void MemProxy::connectMemory()
{
    if (!m_hasName) {
        if (m_bound) {
            if (memApi())
                memApi()->removeObserver(this);
            Controller *old = takeController();
            if (m_factory)
                m_factory->releaseController(old);
            else
                delete old;
            m_bound = false;
        }
        m_active.store(false);
        return;
    }
    if (!m_bound) {
        if (!m_factory)
            return;
        m_factory->createController(this);
        setMemApi(controller()->memApi());
        m_bound = true;
        // The address is resolved before the observer is registered, so the registration starts at
        // the right item.
        resolveAddress();
    }
    if (!controller()->isRegistered())
        registerObserver();
    m_active.store(true);
}

void MemProxy::connectAndUpdate()
{
    // The qualified call skips any override of connectMemory() in a derived control.
    MemProxy::connectMemory();
    paramUpdate();
}

void MemProxy::setNamedAddress(const QString &text)
{
    m_hasName = !text.isEmpty();
    m_namedAddress = text;
    // An empty name leaves the binding in place until the next connectMemory() removes it.
    if (m_bound && m_hasName) {
        resolveAddress();
        m_active.store(true);
    }
}

void MemProxy::memChanged()
{
    if (!m_active.load())
        return;
    // The queued slot calls memChanged() again, so m_active is tested a second time and a redraw
    // queued before an unbind is dropped.
    const QCoreApplication *app = QCoreApplication::instance();
    if (!app || QThread::currentThread() == app->thread())
        paramUpdate();
    else
        emit m_eventObject->paramUpdateSignal();
}
