#include "extension/base/FThread.h"

#include <chrono>

#ifdef _WIN32
#include <objbase.h>
#else
#include <sys/syscall.h>
#include <unistd.h>
#endif

namespace {

// Windows thread priorities: idle -15, lowest -2, below normal -1, normal 0,
// above normal 1, highest 2, time critical 15.
const int kPriorityInNormalClass[6] = {-15, -1, 0, 1, 2, 15};
const int kPriorityInOtherClass[6] = {-15, -2, -1, 0, 1, 15};

bool isLevel(int32_t level)
{
    return level >= FThread::kLowestLevel && level <= FThread::kHighestLevel;
}

#ifdef _WIN32
constexpr DWORD kThreadNamingException = 0x406D1388;

// What a debugger reads from the naming exception's arguments: four 32-bit
// words on 32-bit Windows, three 64-bit words on 64-bit Windows.
#pragma pack(push, 8)
struct ThreadNameInfo {
    DWORD type;
    const char* name;
    DWORD threadId;
    DWORD flags;
};
#pragma pack(pop)

// Without a debugger nobody else handles the naming exception: execution
// goes on after it as if it had not been raised.
LONG CALLBACK continueAfterNamingException(EXCEPTION_POINTERS* exception)
{
    return exception->ExceptionRecord->ExceptionCode == kThreadNamingException ? EXCEPTION_CONTINUE_EXECUTION
                                                                                : EXCEPTION_CONTINUE_SEARCH;
}

// Tells an attached debugger the thread's name. The handler is a vectored
// one, added last and only for the time of the raise: that needs no compiler
// support for structured exception blocks, and every other handler (and a
// debugger) still sees the exception first.
void nameThreadForDebugger(const char* name, DWORD threadId)
{
    ThreadNameInfo info = {0x1000, name, threadId, 0};
    void* handler = AddVectoredExceptionHandler(0, &continueAfterNamingException);
    if (!handler)
        return;
    RaiseException(kThreadNamingException, 0, sizeof(info) / sizeof(ULONG_PTR),
                   reinterpret_cast<const ULONG_PTR*>(&info));
    RemoveVectoredExceptionHandler(handler);
}
#endif

} // namespace

FThread::FThread(const char* name) : m_name(name) {}

FThread::~FThread()
{
    end();
}

int FThread::windowsPriority(int32_t level, bool normalProcessClass)
{
    if (!isLevel(level))
        return 0;
    return normalProcessClass ? kPriorityInNormalClass[level] : kPriorityInOtherClass[level];
}

void FThread::idle() {}

uint32_t FThread::run()
{
    return 0;
}

#ifdef _WIN32

bool FThread::setPriority(int32_t level)
{
    if (!isLevel(level))
        return false;
    m_priority = level;
    if (!m_handle)
        return true;
    bool normalClass = GetPriorityClass(GetCurrentProcess()) == NORMAL_PRIORITY_CLASS;
    return SetThreadPriority(m_handle, windowsPriority(level, normalClass)) != FALSE;
}

bool FThread::start()
{
    m_startCalled = true;
    DWORD id = 0;
    m_handle = CreateThread(nullptr, 0, &FThread::entry, this, CREATE_SUSPENDED, &id);
    if (!m_handle)
        return false;
    m_threadId = id;
    setPriority(m_priority);
    ResumeThread(m_handle);
    return true;
}

DWORD WINAPI FThread::entry(void* thread)
{
    auto* self = static_cast<FThread*>(thread);
    CoInitialize(nullptr);
    if (self->m_name.length() > 0)
        nameThreadForDebugger(self->m_name.narrowText(), self->m_threadId);
    DWORD result = self->run();
    CoUninitialize();
    return result;
}

bool FThread::waitForEnd(int32_t milliseconds)
{
    if (!m_startCalled || !m_handle)
        return true;
    DWORD limit = milliseconds < 0 ? INFINITE : static_cast<DWORD>(milliseconds);
    return WaitForSingleObject(m_handle, limit) == WAIT_OBJECT_0;
}

bool FThread::hasEnded() const
{
    return !m_handle || WaitForSingleObject(m_handle, 0) == WAIT_OBJECT_0;
}

void FThread::end()
{
    if (m_handle) {
        CloseHandle(m_handle);
        m_handle = nullptr;
    }
}

#else

bool FThread::setPriority(int32_t level)
{
    if (!isLevel(level))
        return false;
    // Ordinary processes cannot raise their threads' priority here, so the
    // level is recorded and the thread runs at the process's priority.
    m_priority = level;
    return true;
}

bool FThread::start()
{
    m_startCalled = true;
    {
        std::lock_guard<std::mutex> guard(m_endMutex);
        m_ended = false;
    }
    if (pthread_create(&m_handle, nullptr, &FThread::entry, this) != 0)
        return false;
    m_hasHandle = true;
    setPriority(m_priority);
    return true;
}

void* FThread::entry(void* thread)
{
    auto* self = static_cast<FThread*>(thread);
    self->m_threadId = static_cast<uint32_t>(syscall(SYS_gettid));
    if (self->m_name.length() > 0) {
        // The system keeps 15 characters of a thread name.
        char shortName[16] = {};
        const char* name = self->m_name.narrowText();
        for (int i = 0; i < 15 && name[i]; ++i)
            shortName[i] = name[i];
        pthread_setname_np(pthread_self(), shortName);
    }
    self->runAndFinish();
    return nullptr;
}

uint32_t FThread::runAndFinish()
{
    uint32_t result = run();
    // After this the owner may destroy the object: touch nothing of it later.
    std::lock_guard<std::mutex> guard(m_endMutex);
    m_ended = true;
    m_endSignal.notify_all();
    return result;
}

bool FThread::waitForEnd(int32_t milliseconds)
{
    if (!m_startCalled || !m_hasHandle)
        return true;
    std::unique_lock<std::mutex> guard(m_endMutex);
    if (milliseconds < 0) {
        m_endSignal.wait(guard, [this] { return m_ended; });
        return true;
    }
    return m_endSignal.wait_for(guard, std::chrono::milliseconds(milliseconds), [this] { return m_ended; });
}

bool FThread::hasEnded() const
{
    std::lock_guard<std::mutex> guard(m_endMutex);
    return !m_hasHandle || m_ended;
}

void FThread::end()
{
    if (!m_hasHandle)
        return;
    bool ended;
    {
        std::lock_guard<std::mutex> guard(m_endMutex);
        ended = m_ended;
    }
    if (ended)
        pthread_join(m_handle, nullptr);
    else
        pthread_detach(m_handle);
    m_hasHandle = false;
}

#endif
