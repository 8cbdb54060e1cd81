#pragma once

#include "device/midi/MessageProcessor.h"
#include "device/model/MemAddress.h"
#include "device/protocol/ItemTable.h"
#include "device/protocol/KeyboardProtocol.h"

#include <QString>

#include <bitset>

class KeyboardSink;

// Sits on the keyboard's data port and writes what the keyboard sends into
// the memory image: template blocks of a bulk dump into bank 2, single
// parameter changes into bank 0. Anything that is not exactly one of the
// keyboard's messages (wrong maker or model, wrong length, a template number
// outside 0..29, an address the keyboard does not have) is ignored.
//
// Runs on the push thread of its one port only, so its buffers and flags
// need no lock.
class MessageDecoder : public MessageProcessor
{
public:
    // The tables are used, not owned, and must outlive the decoder.
    MessageDecoder(const ItemTable &parameterAddressTable, const ItemTable &bulkLayoutTable,
                   KeyboardProtocol::DeviceId deviceId, unsigned int portId, memAPI *api,
                   FType fType = FTYPE_SYSEX_ONLY);

    bool process(MPEVENT *event) override;

    bool handleBulk(const MPEVENT &event);
    bool handleParameterChange(const MPEVENT &event);
    bool applyBulkItem(const MemAddress &address, const MPEVENT &event);
    bool applyInt(const MemAddress &address, int value);
    bool applyName(const MemAddress &address, const QString &text);
    void loadNameBuffer(const MemAddress &address);
    bool applyNameCharacter(QChar character, int position, const MemAddress &address);

    static bool checksumOk(const MPEVENT &event);

private:
    enum NameKind { TemplateNameBuffer, VstiNameBuffer, DisplayNameBuffer, NameKindCount };

    using BlockSet = std::bitset<MemAddress::TemplateCount>;

    bool applyTemplateBlock(int block, int templ, const MPEVENT &event);
    bool applyFooter(int block);
    bool dumpComplete() const;
    QString *nameBuffer(const MemAddress &address);

    KeyboardSink *const m_sink;
    const ItemTable &m_parameterAddressTable;
    const ItemTable &m_bulkLayoutTable;
    QString m_nameBuffers[NameKindCount];
    const KeyboardProtocol::DeviceId m_deviceId;

    // A header arrived and its footer has not.
    bool m_dumpOpen = false;
    // Footers received in the current dump.
    bool m_footerSeen[KeyboardProtocol::BlockCount] = {false, false};
    // Templates whose block passed the checksum and was written since the
    // header of that block number: a dump is complete only with all 60.
    BlockSet m_blocksApplied[KeyboardProtocol::BlockCount];
};
