#pragma once

#include "device/binding/ControllerHelper.h"
#include "device/api/MemChangeObserver.h"

#include <QString>

#include <atomic>
#include <memory>

class ControllerFactory;
class MemProxyEventObject;

// Base of every control bound to one item of the memory image. The control
// names its item with namedAddress ("ccNumber", "cutoff/remoteNumber", ...);
// the owning window gives it a factory, connects it and moves it with
// setIndex. Changes made on any thread refresh the control on the GUI thread.
//
// The Controller side is a private base: every read and write of a control
// goes through the checks below, never straight to the Controller.
class MemProxy : private ControllerHelper, public MemChangeObserver
{
public:
    MemProxy();
    ~MemProxy() override;

    // One-call binding. Gives the control the factory and connects it with
    // the control's own connectMemory(), as a form's walk does for every
    // control whose name the form already set.
    void bind(ControllerFactory *factory);
    // The same for a control made in code: names the item and points the
    // control at the bank, template and knob first.
    void bind(ControllerFactory *factory, const QString &namedAddress, int bank = 0, int templ = 0,
              int knob = 0);

    void setControllerFactory(ControllerFactory *factory) { m_factory = factory; }
    ControllerFactory *controllerFactory() const { return m_factory; }

    // level 0 bank, 1 template, 2 knob; other levels do nothing.
    void setIndex(int index, int level);
    int bankIndex() const { return m_bankIndex; }
    int templateIndex() const { return m_templateIndex; }
    int knobIndex() const { return m_knobIndex; }

    // 0 or empty while not bound.
    int value() const;
    int minimum() const;
    int maximum() const;
    QString stringValue() const;
    // Write nothing while not bound.
    bool setValue(int value);
    bool setStringValue(const QString &text);

    void registerObserver() override;
    virtual void connectMemory();
    // connectMemory() of this class followed by a redraw.
    void connectAndUpdate();

    void setNamedAddress(const QString &text);
    QString namedAddress() const { return m_namedAddress; }
    bool isActive() const { return m_active.load(); }

    // The Controller this control holds while bound, for inspection.
    using ControllerHelper::controller;

    void memChanged() override;

protected:
    // The control redraws itself from its item; always on the GUI thread.
    virtual void paramUpdate() = 0;

private:
    void resolveAddress();

    std::atomic<bool> m_active{false};
    int m_bankIndex = 0;
    int m_templateIndex = 0;
    int m_knobIndex = 0;
    bool m_hasName = false;
    QString m_namedAddress;
    std::unique_ptr<MemProxyEventObject> m_eventObject;
    ControllerFactory *m_factory = nullptr;
    bool m_bound = false;
};
