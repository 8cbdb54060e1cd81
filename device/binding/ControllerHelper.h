#pragma once

#include <QString>

#include <memory>

class Controller;

// The part of a memory-bound control that holds its Controller. Without a
// Controller every read gives 0 or empty text and every write false.
class ControllerHelper
{
public:
    ControllerHelper();
    virtual ~ControllerHelper();

    ControllerHelper(const ControllerHelper &) = delete;
    ControllerHelper &operator=(const ControllerHelper &) = delete;

    virtual void registerObserver() = 0;

    bool setValue(int value);
    bool setStringValue(const QString &text);
    int value() const;
    int minimum() const;
    int maximum() const;
    QString stringValue() const;

    void setIndices(int bank, int templ, int knob, int param);
    void setNamed(int bank, int templ, int knob, const QString &name = QString());
    void setKnobField(int bank, int templ, const QString &text = QString());
    void setBank(int bank);
    void setTemplate(int templ);
    void setKnob(int knob);

    // Deletes the Controller held so far and holds the new one; a null one
    // changes nothing.
    void setController(Controller *controller);
    // Gives up the Controller without deleting it.
    Controller *takeController();
    Controller *controller() const { return m_controller.get(); }

private:
    std::unique_ptr<Controller> m_controller;
};
