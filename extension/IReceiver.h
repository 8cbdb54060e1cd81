#pragma once

#include <cstdint>

// Takes the messages of the receiving queue. The receiver owns every buffer
// it is given (a message buffer ends at its first 0xF7).
class IReceiver {
public:
    virtual void receive(uint8_t* buffer) = 0;

protected:
    ~IReceiver() = default;
};
