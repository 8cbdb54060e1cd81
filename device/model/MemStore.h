#pragma once

#include "device/model/BankRecord.h"
#include "device/model/MemAddress.h"
#include "device/model/RangedInt.h"

#include <QMutex>
#include <QString>

#include <atomic>
#include <memory>
#include <vector>

// The editor's complete image of the keyboard's template memory plus the two
// global items (online state, VSTi path). It stores, refuses what is out of
// range and reports whether a write changed anything; observers, sending and
// files belong to memAPI.
//
// Thread safety: every operation that touches a bank or the VSTi path holds
// the store's lock; the lock is never held while calling out. Each bank is
// allocated on its own and never removed, so a cell handed out by intCell()
// or bank() stays valid, and may be read, until the store is destroyed.
class MemStore
{
public:
    MemStore();
    ~MemStore();

    MemStore(const MemStore &) = delete;
    MemStore &operator=(const MemStore &) = delete;

    bool setInt(const MemAddress &address, int value);
    bool setString(const MemAddress &address, const QString &text);
    const RangedInt *intCell(const MemAddress &address) const;
    QString stringValue(const MemAddress &address) const;

    int appendBank();
    int bankCount() const;
    // Null when the bank does not exist.
    const BankRecord *bank(int index) const;

    bool setOnline(int value);
    bool isOnline() const;

    void setAutoSend(bool on) { m_autoSend.store(on); }
    bool autoSend() const { return m_autoSend.load(); }

    // Gives an existing bank the contents of a newly appended one, in place.
    void resetBank(int index);
    void copyBank(int source, int destination);
    void copyBankInto(const BankRecord &source, int destination);
    void swapBanks(int a, int b);
    bool copyTemplate(int sourceBank, int sourceTemplate, int destinationBank, int destinationTemplate);
    bool swapTemplates(int bankA, int templateA, int bankB, int templateB);
    bool swapKnobs(int bankA, int templateA, int knobA, int bankB, int templateB, int knobB);

private:
    BankRecord *bankLocked(int index) const;
    TemplateRecord *templateLocked(int bank, int templ) const;

    bool m_ready = false;
    std::vector<std::unique_ptr<BankRecord>> m_banks;
    QString m_VSTiPath;
    RangedInt m_isOnline;
    std::atomic<bool> m_autoSend{true};
    mutable QMutex m_lock;
};
