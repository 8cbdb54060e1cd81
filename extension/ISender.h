#pragma once

#include <cstdint>

// Takes the messages of an outgoing queue. The sender only reads the buffer;
// the queue's worker frees it afterwards.
class ISender {
public:
    virtual bool send(const uint8_t* buffer) = 0;
    virtual void idle() {}

protected:
    ~ISender() = default;
};
