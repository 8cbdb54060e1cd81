#include "device/api/memAPI.h"

#include "device/midi/ComuController.h"
#include "device/api/BankText.h"
#include "device/api/MemChangeObserver.h"
#include "device/model/MemStore.h"
#include "device/api/ConnectionWatcher.h"
#include "device/api/MessageDecoder.h"
#include "device/api/MessageEncoder.h"
#include "device/protocol/ProtocolTables.h"
#include "device/api/DeviceLog.h"

#include "platform/SanitizerNotes.h"

#include <QMutexLocker>
#include <QThread>

#include <algorithm>

namespace {

// Holds the observer lock. The toolkit's recursive mutex locks inside its
// library, where the thread sanitizer cannot see it: the notes tell it, so the
// keyboard's input thread and the window's thread, which both walk and change
// the observers under this lock, are not reported as racing.
class ObserverLocker
{
public:
    explicit ObserverLocker(QRecursiveMutex &mutex) : m_mutex(mutex)
    {
        m_mutex.lock();
        platform::sanitizer::lockTaken(&m_mutex);
    }
    ~ObserverLocker()
    {
        platform::sanitizer::lockReleased(&m_mutex);
        m_mutex.unlock();
    }
    ObserverLocker(const ObserverLocker &) = delete;
    ObserverLocker &operator=(const ObserverLocker &) = delete;

private:
    QRecursiveMutex &m_mutex;
};

const MemAddress EditFlagOfCurrentBank(0, MemAddress::EditFlagItem, -1, -1);

} // namespace

memAPI::memAPI()
{
    KeyboardProtocol::buildParameterAddressTable(m_parameterAddressTable);
    KeyboardProtocol::buildBulkLayoutTable(m_bulkLayoutTable);
    qCDebug(qzDevice, "MemAPI Contruct\n");
    m_store = std::make_unique<MemStore>();
    m_comuController = std::make_unique<ComuController>(m_deviceId, &m_parameterAddressTable);
}

memAPI::~memAPI()
{
    // Ports first: once they are closed no input thread writes into the
    // store any more.
    closePorts();
    m_comuController.reset();
    m_store.reset();
}

const RangedInt *memAPI::valueCell(const MemAddress &address) const
{
    return m_store->intCell(address);
}

QString memAPI::stringValue(const MemAddress &address) const
{
    return m_store->stringValue(address);
}

int memAPI::bankCount() const
{
    return m_store->bankCount();
}

const RangedInt *memAPI::bankAvailable(int bank) const
{
    const BankRecord *record = m_store->bank(bank);
    return record ? &record->bankAvailableFlag() : nullptr;
}

bool memAPI::isOnline() const
{
    return m_store->isOnline();
}

bool memAPI::setValue(const MemAddress &address, int value)
{
    if (!m_store->setInt(address, value))
        return false;
    notifyAddress(address);
    markCurrentBankEdited(address);
    if (!mayHandToEncoder(address))
        return true;

    qCDebug(qzDevice, "SendSysEx");
    if (!address.isCurrentTemplateNumber()) {
        encodeValue(address, value);
        return true;
    }
    // The entry goes in before the send so that an echo arriving at once on
    // the input thread finds it, and comes out again when the send failed so
    // that no echo is awaited for a number the keyboard never got.
    {
        QMutexLocker locker(&m_pendingLock);
        m_pendingTemplateNumbers.append(value);
    }
    if (!encodeValue(address, value)) {
        QMutexLocker locker(&m_pendingLock);
        const int last = m_pendingTemplateNumbers.lastIndexOf(value);
        if (last >= 0)
            m_pendingTemplateNumbers.removeAt(last);
    }
    return true;
}

bool memAPI::setStringValue(const MemAddress &address, const QString &text)
{
    // A text that goes into the bank file takes at once the form a saved
    // file gives back, so that whatever comes in (typed, pasted, imported,
    // sent by the keyboard) is after a save and a start what it was before.
    const bool storedInFile = address.isBankItem() && (address.isBankName() || address.isStringItem());
    const QString value = storedInFile ? BankText::storable(text) : text;
    if (!m_store->setString(address, value))
        return false;
    notifyAddress(address);
    markCurrentBankEdited(address);
    if (mayHandToEncoder(address))
        encodeString(address, value);
    return true;
}

void memAPI::markCurrentBankEdited(const MemAddress &address)
{
    // Selecting a template does not count as an edit of the bank.
    if (address.isCurrentBank() && !address.isEditFlag() && !address.isCurrentTemplateNumber())
        setValue(EditFlagOfCurrentBank, 1);
}

bool memAPI::mayHandToEncoder(const MemAddress &address) const
{
    return m_store->isOnline() && m_store->autoSend() && address.isCurrentBank()
        && !m_suppressSend.load() && m_encoder;
}

bool memAPI::setBankAvailable(int value, int bank)
{
    return m_store->setInt(MemAddress(bank, MemAddress::BankAvailableFlagItem, -1, -1), value);
}

void memAPI::setAutoSend(bool on)
{
    m_store->setAutoSend(on);
}

void memAPI::addObserver(const MemAddress &address, MemChangeObserver *observer)
{
    ObserverLocker locker(m_observerLock);
    m_observers.add(address, observer);
}

void memAPI::removeObserver(MemChangeObserver *observer)
{
    ObserverLocker locker(m_observerLock);
    m_observers.remove(observer);
}

template <typename Matches>
void memAPI::notifyMatching(Matches matches)
{
    ObserverLocker locker(m_observerLock);
    m_observers.beginWalk();
    // By position: an observer may append or remove registrations while called.
    const auto &all = m_observers.all();
    HeldNotifications *held = heldNotificationsOfThisThread();
    for (std::size_t i = 0; i < all.size(); ++i) {
        const ObserverIndex::Registration *registration = all[i].get();
        if (!registration->removed && matches(registration->pair.address()))
            deliver(*registration, held);
    }
    m_observers.endWalk();
}

void memAPI::notifyBank(int bank)
{
    notifyMatching([bank](const MemAddress &a) { return a.bankIndex == bank; });
}

void memAPI::notifyTemplate(int bank, int templ)
{
    notifyMatching([=](const MemAddress &a) { return a.bankIndex == bank && a.templateIndex == templ; });
}

void memAPI::notifyKnob(int bank, int templ, int knob)
{
    notifyMatching([=](const MemAddress &a) {
        return a.bankIndex == bank && a.templateIndex == templ && a.knobIndex == knob;
    });
}

void memAPI::notifyAddress(const MemAddress &address)
{
    const MemAddress wanted = address; // the caller's object may be one that an observer moves
    ObserverLocker locker(m_observerLock);
    const ObserverIndex::Bucket *bucket = m_observers.filedAt(wanted);
    if (!bucket)
        return;
    m_observers.beginWalk();
    HeldNotifications *held = heldNotificationsOfThisThread();
    // By position: an observer may append or remove registrations while
    // called; the bucket stays in place until the walk ends.
    for (std::size_t i = 0; i < bucket->size(); ++i) {
        const ObserverIndex::Registration *registration = (*bucket)[i];
        if (registration && !registration->removed && registration->pair.address().equals(wanted))
            deliver(*registration, held);
    }
    m_observers.endWalk();
}

memAPI::HeldNotifications *memAPI::heldNotificationsOfThisThread()
{
    if (m_heldNotifications.empty())
        return nullptr;
    const Qt::HANDLE thread = QThread::currentThreadId();
    for (const auto &held : m_heldNotifications) {
        if (held->thread == thread)
            return held.get();
    }
    return nullptr;
}

void memAPI::deliver(const ObserverIndex::Registration &registration, HeldNotifications *held)
{
    MemChangeObserver *observer = registration.pair.observer();
    if (!held) {
        observer->memChanged();
        return;
    }
    if (held->observers.insert(observer).second)
        held->registrations.push_back(&registration);
}

void memAPI::beginBulkChange()
{
    ObserverLocker locker(m_observerLock);
    if (HeldNotifications *held = heldNotificationsOfThisThread()) {
        ++held->depth;
        return;
    }
    auto held = std::make_unique<HeldNotifications>();
    held->thread = QThread::currentThreadId();
    held->depth = 1;
    m_heldNotifications.push_back(std::move(held));
    m_observers.beginWalk();
}

void memAPI::endBulkChange()
{
    ObserverLocker locker(m_observerLock);
    HeldNotifications *held = heldNotificationsOfThisThread();
    if (!held || --held->depth > 0)
        return;
    std::vector<const ObserverIndex::Registration *> registrations = std::move(held->registrations);
    m_heldNotifications.erase(std::find_if(m_heldNotifications.begin(), m_heldNotifications.end(),
                                           [held](const auto &entry) { return entry.get() == held; }));
    std::sort(registrations.begin(), registrations.end(),
              [](const auto *a, const auto *b) { return a->order < b->order; });
    // Still inside the walk the bulk change opened: an observer removed in
    // the meantime is marked, not gone. Observers called now notify as usual.
    for (const ObserverIndex::Registration *registration : registrations) {
        if (!registration->removed)
            registration->pair.observer()->memChanged();
    }
    m_observers.endWalk();
}

void memAPI::changeObservedAddress(const MemAddress &object, const std::function<void()> &change)
{
    ObserverLocker locker(m_observerLock);
    change();
    m_observers.refile(object);
}

bool memAPI::takeTemplateNumberEcho(int value)
{
    QMutexLocker locker(&m_pendingLock);
    if (m_pendingTemplateNumbers.isEmpty() || m_pendingTemplateNumbers.first() != value)
        return false;
    m_pendingTemplateNumbers.removeFirst();
    return true;
}

QList<int> memAPI::pendingTemplateNumbers() const
{
    QMutexLocker locker(&m_pendingLock);
    return m_pendingTemplateNumbers;
}

void memAPI::clearPendingTemplateNumbers()
{
    QMutexLocker locker(&m_pendingLock);
    m_pendingTemplateNumbers.clear();
}

bool memAPI::setOnline(int value)
{
    if (!m_store->setOnline(value))
        return false;
    // An echo still awaited will never come from a keyboard that went away.
    if (value == 0)
        clearPendingTemplateNumbers();
    notifyAddress(MemAddress(MemAddress::OnlineBank, -1, -1, -1));
    return true;
}

void memAPI::beginSuppressSend()
{
    m_suppressSend.store(true);
}

void memAPI::endSuppressSend(int skip, int templateNumber)
{
    m_suppressSend.store(false);
    if (isOnline() && skip == 0)
        encodeTemplate(0, templateNumber);
}

int memAPI::newBank()
{
    return m_store->appendBank();
}

void memAPI::resetBank(int bank)
{
    m_store->resetBank(bank);
    notifyBank(bank);
}

void memAPI::copyBankFromCurrent(int destination)
{
    copyBank(0, destination);
}

void memAPI::copyBank(int source, int destination)
{
    BulkChange change(*this);
    m_store->copyBank(source, destination);
    notifyBank(destination);
}

void memAPI::swapBanks(int a, int b)
{
    {
        BulkChange change(*this);
        m_store->swapBanks(a, b);
        notifyBank(b);
        notifyBank(a);
    }
    if (isOnline() && (a == 0 || b == 0))
        encodeBank(0);
}

void memAPI::backupCurrentBank()
{
    m_store->copyBank(0, 1);
    notifyBank(1);
    setBankAvailable(1, 1);
}

void memAPI::writeEditFlagSuppressed(int bank)
{
    // Restores the caller's bracket instead of clearing it, so a copy made
    // inside a paste does not reopen sending for the rest of the paste.
    const bool wasSuppressed = m_suppressSend.exchange(true);
    setValue(MemAddress(bank, MemAddress::EditFlagItem, -1, -1), 1);
    m_suppressSend.store(wasSuppressed);
}

void memAPI::copyTemplate(int sourceBank, int sourceTemplate, int destinationBank, int destinationTemplate)
{
    if (m_store->copyTemplate(sourceBank, sourceTemplate, destinationBank, destinationTemplate)) {
        notifyTemplate(destinationBank, destinationTemplate);
        writeEditFlagSuppressed(destinationBank);
    }
    if (isOnline() && destinationBank == 0)
        encodeTemplate(0, destinationTemplate);
}

void memAPI::swapTemplates(int bankA, int templateA, int bankB, int templateB)
{
    if (m_store->swapTemplates(bankA, templateA, bankB, templateB)) {
        notifyTemplate(bankB, templateB);
        notifyTemplate(bankA, templateA);
        writeEditFlagSuppressed(bankB);
    }
    if (!isOnline())
        return;
    if (bankB == 0)
        encodeTemplate(0, templateB);
    if (bankA == 0)
        encodeTemplate(0, templateA);
}

void memAPI::swapKnobs(int bankA, int templateA, int knobA, int bankB, int templateB, int knobB)
{
    if (m_store->swapKnobs(bankA, templateA, knobA, bankB, templateB, knobB)) {
        notifyKnob(bankB, templateB, knobB);
        notifyKnob(bankA, templateA, knobA);
        setValue(MemAddress(bankB, MemAddress::EditFlagItem, -1, -1), 1);
    }
    if (!isOnline())
        return;
    if (bankA == 0)
        encodeKnob(0, templateA, knobA);
    if (bankB == 0)
        encodeKnob(0, templateB, knobB);
}
