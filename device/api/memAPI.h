#pragma once

#include "device/api/KeyboardSink.h"
#include "device/model/MemAddress.h"
#include "device/api/ObserverIndex.h"
#include "device/model/RangedInt.h"
#include "device/protocol/ItemTable.h"
#include "device/protocol/KeyboardProtocol.h"
#include "platform/FileReplacement.h"
#include "platform/FileOperations.h"
#include "platform/RegularFile.h"

#include <QList>
#include <QMutex>
#include <QObject>
#include <QRecursiveMutex>
#include <QString>
#include <QStringList>

#include <atomic>
#include <functional>
#include <memory>
#include <unordered_set>
#include <vector>

class ComuController;
class ConnectionWatcher;
class MemChangeObserver;
class MemStore;
class MessageDecoder;
class MessageEncoder;
class QDomDocument;
class QDomElement;
class QIODevice;


// The one object through which the editor reads and changes its image of the
// keyboard memory. It owns the store, keeps the observers that want to hear
// about particular items, decides for every write whether the change goes to
// the keyboard, moves banks, templates and knobs, and reads and writes bank
// files.
//
// Locking: the observer lock is recursive (an observer refreshing a control
// may read or write through memAPI and start another walk on the same
// thread) and is always taken before the store's lock, never after it.
class memAPI : public QObject
{
    Q_OBJECT

public:
    memAPI();
    ~memAPI() override;

    // Reads; none notifies or sends.
    const RangedInt *valueCell(const MemAddress &address) const;
    QString stringValue(const MemAddress &address) const;
    int bankCount() const;
    // The bank's availability cell, or null when the bank does not exist.
    const RangedInt *bankAvailable(int bank) const;
    bool isOnline() const;

    // Writes: store, notify the address's observers, mark bank 0 edited,
    // send to the keyboard when online, auto-send on, bank 0 and not
    // suppressed. True when the store changed.
    bool setValue(const MemAddress &address, int value);
    bool setStringValue(const MemAddress &address, const QString &text);
    // Neither notifies nor sends.
    bool setBankAvailable(int value, int bank);
    void setAutoSend(bool on);

    // Observers. A registration refers to the caller's address object, which
    // must outlive it.
    void addObserver(const MemAddress &address, MemChangeObserver *observer);
    void removeObserver(MemChangeObserver *observer);
    void notifyBank(int bank);
    void notifyTemplate(int bank, int templ);
    void notifyKnob(int bank, int templ, int knob);
    void notifyAddress(const MemAddress &address);
    // A bulk change (a bank copied, a dump block received, a template
    // pasted) made on the calling thread between these two calls notifies
    // when the outermost one ends: each observer the change concerned once,
    // in registration order, when every item holds its final value, instead
    // of once per changed item. Writes inside still store, mark the bank
    // edited and send as usual; only their notifications wait. Other
    // threads' notifications are not held back. Brackets nest.
    void beginBulkChange();
    void endBulkChange();
    // beginBulkChange for the life of the scope.
    class BulkChange
    {
    public:
        explicit BulkChange(memAPI &api) : m_api(api) { m_api.beginBulkChange(); }
        ~BulkChange() { m_api.endBulkChange(); }
        BulkChange(const BulkChange &) = delete;
        BulkChange &operator=(const BulkChange &) = delete;

    private:
        memAPI &m_api;
    };
    // Runs a change of an address object that registrations refer to while
    // no walk reads it, so a walk on another thread never sees it half moved,
    // and files its registrations under the new address. A registered
    // address object changes only through here.
    void changeObservedAddress(const MemAddress &object, const std::function<void()> &change);

    // The decoder's side of the echo bookkeeping: true (and the entry gone)
    // when the keyboard reports the template number sent first and not yet
    // echoed.
    bool takeTemplateNumberEcho(int value);
    QList<int> pendingTemplateNumbers() const;

    // Ports.
    bool openInputPorts(unsigned int watchPortId, unsigned int dataPortId);
    bool openOutputPort(unsigned int outputPortId);
    void closePorts();
    bool reopenPorts(unsigned int watchPortId, unsigned int dataPortId, unsigned int outputPortId);
    QStringList inputPortList() const;
    QStringList outputPortList() const;

    // Keyboard traffic; each returns false when no output port is open.
    bool requestBulkDump();
    void endBulkReceive();
    bool isBulkReceiveEnabled() const { return m_bulkReceiveEnabled.load(); }
    bool requestCurrentTemplateNumber();
    bool sendCurrentTemplateNumber();
    bool sendBank(int bank);
    void beginSuppressSend();
    void endSuppressSend(int skip, int templateNumber);

    // State flags.
    bool setOnline(int value);
    void setNotifyPortActivation(bool on) { m_notifyPortActivation.store(on); }
    bool notifyPortActivation() const { return m_notifyPortActivation.load(); }

    // Bank operations.
    int newBank();
    // The bank as newBank() makes one (defaults, available), then notified.
    void resetBank(int bank);
    void copyBankFromCurrent(int destination);
    void copyBank(int source, int destination);
    void swapBanks(int a, int b);
    void backupCurrentBank();
    void copyTemplate(int sourceBank, int sourceTemplate, int destinationBank, int destinationTemplate);
    void swapTemplates(int bankA, int templateA, int bankB, int templateB);
    void swapKnobs(int bankA, int templateA, int knobA, int bankB, int templateB, int knobB);

    // What a load found out besides its error text.
    struct BankFileLoad
    {
        // How the open went: anything but a regular file is never read.
        platform::FileOpen opened = platform::FileOpen::Opened;
        // The bank kept its old name: the file's was too long for the item.
        bool nameRefused = false;
    };
    // Bank files: UTF-8 XML documents of type QZEditorFile. Failures give
    // one of the file's seven error texts. Loading does not clear the bank
    // first; a partly found file leaves what it did find applied. Text
    // characters that XML cannot hold are written as spaces.
    bool loadBankFile(int bank, const QString &path, QString *error = nullptr, BankFileLoad *details = nullptr);
    // Replaces the file through platform::FileReplacement: written whole
    // to a new file beside it, which takes its name only once everything
    // was written and synced, so a failed save keeps the previous file.
    // Through links the file they lead to is replaced. The new file keeps
    // the old one's mode bits, owner, group and extended attributes (its
    // access list); a file whose owner has no write bit, another user's, no
    // regular file (a link that leads nowhere among them), one whose
    // attributes the new file could not be given or whose name came to lead
    // elsewhere meanwhile is not replaced. refusal, when given, tells which.
    bool saveBankFile(int bank, const QString &path, QString *error = nullptr,
                      platform::FileReplacement::Refusal *refusal = nullptr);
    // Only a QSaveFile device keeps the previous contents on a failed write.
    bool saveBankFile(int bank, QIODevice *device, QString *error = nullptr);
    // Saves under prefix + a new UUID + suffix in the folder, never over an
    // existing file (one that takes the name meanwhile among them), and
    // records the path as the bank's file name; a failure marks the bank
    // unavailable.
    bool saveBankFileUnique(int bank, const QString &folder, const QString &prefix,
                            const QString &suffix, QString *error = nullptr);
    // The system calls every bank save goes through from now on; tests
    // stand in a failing device or a full disk.
    void setFileOperations(platform::FileOperations &operations) { m_fileOperations = &operations; }

    // Element writers and readers, shared by the bank file and the clipboard.
    void writeIntElement(QDomDocument &document, QDomElement &parent, const QString &name,
                         const MemAddress &address) const;
    void writeStringElement(QDomDocument &document, QDomElement &parent, const QString &name,
                            const MemAddress &address) const;
    QDomElement writeKnobElement(QDomDocument &document, int bank, int templ, int knob,
                                 const QString &tag = QString()) const;
    QDomElement writeTemplateElement(QDomDocument &document, int bank, int templ,
                                     const QString &tag = QString()) const;
    QDomElement writeBankElement(QDomDocument &document, int bank, const QString &tag = QString()) const;
    // The bytes of the bank's file: the bank's element in a document of the
    // bank file type, as writeBankElement() and the document model would
    // write it at four spaces a level, in UTF-8.
    QByteArray bankFileBytes(int bank) const;
    bool readStringElement(const QDomElement &element, const QString &name, const MemAddress &address);
    bool readIntElement(const QDomElement &element, const QString &name, const MemAddress &address);
    bool readKnobElement(const QDomElement &element, int bank, int templ, int knob,
                         const QString &tag = QString());
    bool readTemplateElement(const QDomElement &element, int bank, int templ, const QString &tag = QString());
    bool readBankElement(const QDomElement &element, int bank, const QString &tag = QString());

signals:
    // Emitted on MIDI input threads; GUI receivers get them queued.
    void completeBulkReceive();
    void notifiedCurrentTemplateNumber();
    void portActivated();

private:
    // Writes the bank's document to an open device and, for a file, syncs it
    // to the disk; false when any of it failed.
    bool writeBankDocument(int bank, QIODevice &device) const;

    // The decoder's and the watcher's view of this object.
    class KeyboardSide final : public KeyboardSink
    {
    public:
        explicit KeyboardSide(memAPI &api) : m_api(api) {}
        QString stringValue(const MemAddress &address) const override;
        bool setValue(const MemAddress &address, int value) override;
        bool setStringValue(const MemAddress &address, const QString &text) override;
        bool setBankAvailable(int value, int bank) override;
        void setAutoSend(bool on) override;
        bool isBulkReceiveEnabled() const override;
        void bulkReceiveCompleted() override;
        bool takeTemplateNumberEcho(int value) override;
        void currentTemplateNumberNotified() override;
        bool isOnline() const override;
        bool setOnline(int value) override;
        void portActivity() override;
        void beginBulkChange() override;
        void endBulkChange() override;

    private:
        memAPI &m_api;
    };
    friend KeyboardSink *keyboardSinkOf(memAPI *api);

    template <typename Matches>
    void notifyMatching(Matches matches);
    // The notifications a thread's open bulk change holds back.
    struct HeldNotifications
    {
        Qt::HANDLE thread = nullptr;
        int depth = 0;
        std::vector<const ObserverIndex::Registration *> registrations;
        std::unordered_set<MemChangeObserver *> observers;
    };
    HeldNotifications *heldNotificationsOfThisThread();
    // Calls the registration's observer, or holds the call back when this
    // thread has a bulk change open.
    void deliver(const ObserverIndex::Registration &registration, HeldNotifications *held);
    bool mayHandToEncoder(const MemAddress &address) const;
    void markCurrentBankEdited(const MemAddress &address);
    void clearPendingTemplateNumbers();
    void writeEditFlagSuppressed(int bank);

    KeyboardProtocol::DeviceId deviceId() const;

    // The encoder calls; each is false when no output port is open.
    bool encodeValue(const MemAddress &address, int value);
    bool encodeString(const MemAddress &address, const QString &text);
    bool encodeKnob(int bank, int templ, int knob);
    bool encodeTemplate(int bank, int templ);
    bool encodeBank(int bank);

    QList<int> m_pendingTemplateNumbers;
    mutable QMutex m_pendingLock;
    // Filed by address, so a write reaches its own observers without walking
    // the others. Entries removed during a walk stay, marked, until the
    // outermost walk ends, so an observer that deletes a control while being
    // called cannot break the walk.
    ObserverIndex m_observers;
    QRecursiveMutex m_observerLock;
    // One entry per thread with a bulk change open; guarded by the observer
    // lock. Each keeps a walk of m_observers open, so the registrations it
    // holds stay in place until it delivers.
    std::vector<std::unique_ptr<HeldNotifications>> m_heldNotifications;
    // Where each item lies on the keyboard and in a bulk block; handed to the
    // port registry, the encoder and the decoder, which only borrow them.
    ItemTable m_parameterAddressTable;
    ItemTable m_bulkLayoutTable;
    QMutex m_bulkLock;
    std::atomic<bool> m_suppressSend{false};
    std::unique_ptr<MemStore> m_store;
    std::unique_ptr<ComuController> m_comuController;
    // Present only while their ports are open.
    std::unique_ptr<MessageEncoder> m_encoder;
    std::unique_ptr<MessageDecoder> m_decoder;
    std::unique_ptr<ConnectionWatcher> m_watcher;
    std::atomic<bool> m_bulkReceiveEnabled{true};
    std::atomic<bool> m_notifyPortActivation{true};
    platform::FileOperations *m_fileOperations = &platform::FileOperations::system();
    // The keyboard's model identifier, placed after the maker's in every message.
    const unsigned char m_deviceId[2] = {0x7F, 0x09};
    KeyboardSide m_keyboardSide{*this};
};
