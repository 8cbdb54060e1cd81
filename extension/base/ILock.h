#pragma once

// A lock that the thread holding it may take again.
class ILock {
public:
    virtual void lock() = 0;
    virtual void unlock() = 0;
    // Takes the lock when that needs no waiting; true when taken.
    virtual bool tryLock() = 0;

protected:
    ~ILock() = default;
};
