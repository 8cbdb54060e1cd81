/*
 * Keeps the banks, the VSTi path and the online state, and carries out edits on them. Operations
 * on banks take the lock, find their records through bankLocked or templateLocked, and check them
 * before changing anything. Copies, swaps and resets rewrite a bank's contents in place rather
 * than exchanging the bank objects, so pointers handed out earlier keep referring to the same bank
 * index.
 */
#include "device/model/MemStore.h"

namespace {

const QString NoTitle = QStringLiteral("no title");

std::unique_ptr<BankRecord> newBank(int available)
{
    // The flag's default stays 1 for each bank; only its current value follows the argument.
    auto bank = std::make_unique<BankRecord>(1);
    bank->setBankName(NoTitle);
    bank->setBankAvailable(available);
    return bank;
}

} // namespace

MemStore::MemStore()
{
    m_isOnline.setRange(0, 1, 0);
    // Bank 0 starts available, banks 1 and 2 unavailable. The ready flag is set last because
    // setInt and setString refuse writes until then.
    m_banks.push_back(newBank(1));
    m_banks.push_back(newBank(0));
    m_banks.push_back(newBank(0));
    m_ready = true;
}

MemStore::~MemStore() = default;

// The caller must already hold m_lock. QMutex is not recursive by default, so locking again here,
// or calling a public locking method such as bank() from another one, would deadlock.
BankRecord *MemStore::bankLocked(int index) const
{
    if (index < 0 || index >= static_cast<int>(m_banks.size()))
        return nullptr;
    return m_banks[index].get();
}

TemplateRecord *MemStore::templateLocked(int bank, int templ) const
{
    BankRecord *record = bankLocked(bank);
    // The address overload returns a writable pointer and null outside 0..29; the integer overload
    // is read-only and throws.
    return record ? record->templateAt(MemAddress(bank, templ, -1, -1)) : nullptr;
}

bool MemStore::setInt(const MemAddress &address, int value)
{
    QMutexLocker locker(&m_lock);
    if (!m_ready)
        return false;
    if (address.isOnlineItem())
        return m_isOnline.set(value);
    // A negative bank index, such as the VSTi path's -3, finds no bank and returns false.
    BankRecord *bank = bankLocked(address.bankIndex);
    return bank && bank->setInt(address, value);
}

bool MemStore::setString(const MemAddress &address, const QString &text)
{
    QMutexLocker locker(&m_lock);
    if (!m_ready)
        return false;
    if (address.isVSTiPath()) {
        // Reported as a change every time, so a re-chosen path is always acted upon.
        m_VSTiPath = text;
        return true;
    }
    BankRecord *bank = bankLocked(address.bankIndex);
    return bank && bank->setString(address, text);
}

// The pointer is used after the lock is released, which works because the cell's fields are atomic
// and its bank is never removed.
const RangedInt *MemStore::intCell(const MemAddress &address) const
{
    QMutexLocker locker(&m_lock);
    if (address.isOnlineItem())
        return &m_isOnline;
    const BankRecord *bank = bankLocked(address.bankIndex);
    return bank ? bank->intCell(address) : nullptr;
}

// Returns a copy made under the lock, as a QString, unlike a RangedInt, must not be read while
// another thread writes it. A missing item gives an empty string.
QString MemStore::stringValue(const MemAddress &address) const
{
    QMutexLocker locker(&m_lock);
    if (address.isVSTiPath())
        return m_VSTiPath;
    const BankRecord *bank = bankLocked(address.bankIndex);
    const QString *text = bank ? bank->stringCell(address) : nullptr;
    return text ? *text : QString();
}

int MemStore::appendBank()
{
    QMutexLocker locker(&m_lock);
    // The vector may reallocate, but it moves only the owning pointers, so existing banks keep
    // their addresses. The first append returns index 3.
    m_banks.push_back(newBank(1));
    return static_cast<int>(m_banks.size()) - 1;
}

int MemStore::bankCount() const
{
    QMutexLocker locker(&m_lock);
    return static_cast<int>(m_banks.size());
}

const BankRecord *MemStore::bank(int index) const
{
    QMutexLocker locker(&m_lock);
    return bankLocked(index);
}

bool MemStore::setOnline(int value)
{
    return m_isOnline.set(value);
}

bool MemStore::isOnline() const
{
    return m_isOnline.value() == 1;
}

void MemStore::copyBank(int source, int destination)
{
    QMutexLocker locker(&m_lock);
    const BankRecord *from = bankLocked(source);
    BankRecord *to = bankLocked(destination);
    if (!from || !to)
        return;
    to->assign(*from);
    // assign also copies the source's availability flag, so it is set afterwards; the other order
    // would let an unavailable source hide the copy.
    to->setBankAvailable(1);
}

void MemStore::resetBank(int index)
{
    QMutexLocker locker(&m_lock);
    BankRecord *bank = bankLocked(index);
    // Overwrites the existing object; replacing the pointer in m_banks would destroy the bank and
    // leave earlier cells dangling.
    if (bank)
        bank->assign(*newBank(1));
}

void MemStore::copyBankInto(const BankRecord &source, int destination)
{
    QMutexLocker locker(&m_lock);
    BankRecord *to = bankLocked(destination);
    if (!to)
        return;
    to->assign(source);
    to->setBankAvailable(1);
}

void MemStore::swapBanks(int a, int b)
{
    QMutexLocker locker(&m_lock);
    BankRecord *first = bankLocked(a);
    BankRecord *second = bankLocked(b);
    if (!first || !second)
        return;
    // The second bank is saved before it is overwritten, then goes into the first. Both end up
    // available, whatever their flags were.
    const BankRecord copyOfSecond = *second;
    second->assign(*first);
    second->setBankAvailable(1);
    first->assign(copyOfSecond);
    first->setBankAvailable(1);
}

bool MemStore::copyTemplate(int sourceBank, int sourceTemplate, int destinationBank, int destinationTemplate)
{
    QMutexLocker locker(&m_lock);
    const TemplateRecord *from = templateLocked(sourceBank, sourceTemplate);
    TemplateRecord *to = templateLocked(destinationBank, destinationTemplate);
    // Equal templates count as no change, so false means either a bad index or nothing to do.
    if (!from || !to || from->equals(*to))
        return false;
    *to = *from;
    return true;
}

bool MemStore::swapTemplates(int bankA, int templateA, int bankB, int templateB)
{
    QMutexLocker locker(&m_lock);
    TemplateRecord *first = templateLocked(bankA, templateA);
    TemplateRecord *second = templateLocked(bankB, templateB);
    if (!first || !second || first->equals(*second))
        return false;
    const TemplateRecord copyOfFirst = *first;
    *first = *second;
    *second = copyOfFirst;
    return true;
}

bool MemStore::swapKnobs(int bankA, int templateA, int knobA, int bankB, int templateB, int knobB)
{
    QMutexLocker locker(&m_lock);
    TemplateRecord *first = templateLocked(bankA, templateA);
    TemplateRecord *second = templateLocked(bankB, templateB);
    const auto isKnob = [](int k) { return k >= 0 && k < MemAddress::KnobCount; };
    if (!first || !second || !isKnob(knobA) || !isKnob(knobB))
        return false;
    // Both knobs are copied before either is written, so swapping knobs 0 and 3 of the same
    // template works too. The index checks above must come before these reads.
    const KnobRecord a = first->knob(knobA);
    const KnobRecord b = second->knob(knobB);
    if (a.equals(b))
        return false;
    first->setKnob(b, knobA);
    second->setKnob(a, knobB);
    return true;
}
