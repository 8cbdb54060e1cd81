#pragma once

#include <QString>

class MemAddress;
class memAPI;

// What the processors on the keyboard's input ports may do to the memory
// image: the decoder writes what the keyboard sends, the connection watcher
// keeps the online state. memAPI is the one implementation; the processors
// see no more of it than this. Every call may come from a MIDI input thread.
class KeyboardSink
{
public:
    virtual QString stringValue(const MemAddress &address) const = 0;
    virtual bool setValue(const MemAddress &address, int value) = 0;
    virtual bool setStringValue(const MemAddress &address, const QString &text) = 0;
    virtual bool setBankAvailable(int value, int bank) = 0;
    virtual void setAutoSend(bool on) = 0;
    // The writes of one received block notify once, when the block is in
    // (memAPI::beginBulkChange).
    virtual void beginBulkChange() = 0;
    virtual void endBulkChange() = 0;

    virtual bool isBulkReceiveEnabled() const = 0;
    // Both footers of a complete dump arrived: memAPI emits
    // completeBulkReceive and stops taking dumps until the next request.
    virtual void bulkReceiveCompleted() = 0;
    // True (and the entry gone) when the keyboard echoes the template number
    // sent first and not yet echoed.
    virtual bool takeTemplateNumberEcho(int value) = 0;
    // The keyboard reported its current template number: memAPI emits
    // notifiedCurrentTemplateNumber.
    virtual void currentTemplateNumberNotified() = 0;

    virtual bool isOnline() const = 0;
    virtual bool setOnline(int value) = 0;
    // Traffic on the watch port: memAPI emits portActivated while the
    // keyboard is offline and port activation is to be notified.
    virtual void portActivity() = 0;

protected:
    ~KeyboardSink() = default;
};

// The sink of a memAPI; null for none. Defined beside memAPI, so that a
// processor needs nothing of memAPI's own declaration.
KeyboardSink *keyboardSinkOf(memAPI *api);
