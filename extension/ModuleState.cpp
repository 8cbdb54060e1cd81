#include "extension/ModuleState.h"

#include "extension/SysExQueue.h"
#include "extension/SysExQueueList.h"

std::atomic<IHostContext*> hostApplication{nullptr};
std::atomic<bool> remoteAttached{false};
std::atomic<bool> detectDone{false};
std::atomic<bool> olderAssignCommand{false};

namespace {

// Built when the module is loaded and freed when it is unloaded, unless a
// worker that never stopped still runs on it. Unloading joins no thread.
struct ReceivingQueueHolder {
    SysExQueue* queue = new SysExQueue(kReceivingQueueName);
    ~ReceivingQueueHolder()
    {
        if (!queue->inUse())
            delete queue;
    }
};

ReceivingQueueHolder receivingQueueHolder;

SysExQueueList sendingQueueList;

} // namespace

SysExQueue& receivingQueue()
{
    return *receivingQueueHolder.queue;
}

SysExQueueList& sendingQueues()
{
    return sendingQueueList;
}
