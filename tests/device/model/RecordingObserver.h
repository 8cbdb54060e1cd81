#pragma once

#include "device/model/MemAddress.h"
#include "device/api/MemChangeObserver.h"
#include "device/api/memAPI.h"

#include <QMutex>
#include <QMutexLocker>
#include <QString>
#include <QStringList>

#include <functional>

// Registers at one address and appends its label to a shared log whenever
// memAPI calls it, so tests can check who was called and in which order.
class RecordingObserver : public MemChangeObserver
{
public:
    RecordingObserver(memAPI &api, const MemAddress &address, QString label, QStringList *log)
        : m_address(address), m_label(std::move(label)), m_log(log)
    {
        setMemApi(&api);
        api.addObserver(m_address, this);
    }

    // Deregisters before this class is gone, so a walk on another thread
    // never reaches a half-destroyed observer.
    ~RecordingObserver() override { memApi()->removeObserver(this); }

    void memChanged() override
    {
        {
            QMutexLocker locker(&logLock());
            m_log->append(m_label);
        }
        if (onChange)
            onChange();
    }

    MemAddress &address() { return m_address; }
    std::function<void()> onChange;

    static QMutex &logLock()
    {
        static QMutex lock;
        return lock;
    }

private:
    MemAddress m_address;
    QString m_label;
    QStringList *m_log;
};
