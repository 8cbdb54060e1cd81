// memAPI as the processors on the keyboard's input ports see it.
#include "device/api/memAPI.h"

KeyboardSink *keyboardSinkOf(memAPI *api)
{
    return api ? &api->m_keyboardSide : nullptr;
}

QString memAPI::KeyboardSide::stringValue(const MemAddress &address) const
{
    return m_api.stringValue(address);
}

bool memAPI::KeyboardSide::setValue(const MemAddress &address, int value)
{
    return m_api.setValue(address, value);
}

bool memAPI::KeyboardSide::setStringValue(const MemAddress &address, const QString &text)
{
    return m_api.setStringValue(address, text);
}

bool memAPI::KeyboardSide::setBankAvailable(int value, int bank)
{
    return m_api.setBankAvailable(value, bank);
}

void memAPI::KeyboardSide::setAutoSend(bool on)
{
    m_api.setAutoSend(on);
}

bool memAPI::KeyboardSide::isBulkReceiveEnabled() const
{
    return m_api.isBulkReceiveEnabled();
}

void memAPI::KeyboardSide::bulkReceiveCompleted()
{
    // Reception ends before the completion is announced: a receiver that
    // asks for the next dump straight away must not have its request
    // switched off by this one's end.
    m_api.endBulkReceive();
    emit m_api.completeBulkReceive();
}

bool memAPI::KeyboardSide::takeTemplateNumberEcho(int value)
{
    return m_api.takeTemplateNumberEcho(value);
}

void memAPI::KeyboardSide::currentTemplateNumberNotified()
{
    emit m_api.notifiedCurrentTemplateNumber();
}

bool memAPI::KeyboardSide::isOnline() const
{
    return m_api.isOnline();
}

bool memAPI::KeyboardSide::setOnline(int value)
{
    return m_api.setOnline(value);
}

void memAPI::KeyboardSide::portActivity()
{
    if (!m_api.isOnline() && m_api.notifyPortActivation())
        emit m_api.portActivated();
}

void memAPI::KeyboardSide::beginBulkChange()
{
    m_api.beginBulkChange();
}

void memAPI::KeyboardSide::endBulkChange()
{
    m_api.endBulkChange();
}
