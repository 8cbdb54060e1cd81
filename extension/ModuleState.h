#pragma once

#include <atomic>

struct IHostContext;
class SysExQueue;
class SysExQueueList;

// Values the whole module shares; several threads read them.

// The host application, set by the service's initialize and cleared by its
// terminate. Remote devices and the detector refuse to work without it.
extern std::atomic<IHostContext*> hostApplication;
// Set by the first remote device the host attaches; never cleared.
extern std::atomic<bool> remoteAttached;
// Set by the first detection that succeeds; never cleared.
extern std::atomic<bool> detectDone;
// Set when the host is old enough to need the older ASSIGN1 command in the
// default command table.
extern std::atomic<bool> olderAssignCommand;

// The queue of knob turns and device requests, drained into the service.
SysExQueue& receivingQueue();
// The outgoing queues of the attached remote devices.
SysExQueueList& sendingQueues();

constexpr const char* kReceivingQueueName = "SysExReceiving_QZ";
constexpr const char* kSendingQueueNameFormat = "SysExSending_QZ_%d";
