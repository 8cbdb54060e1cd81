/*
 * Writes values computed from a seed into the items of a bank's templates and knobs, and reads the
 * same items back as text, one line per template followed by one per knob. Both functions address
 * the items by the same MemAddress constants, so what fill() sets appears in what items() returns.
 */
#pragma once

#include "device/model/MemAddress.h"
#include "device/api/memAPI.h"

#include <QString>
#include <QStringList>

// Test helpers: give every keyboard item of a bank a distinct value, and list
// a bank's keyboard items as text so two banks can be compared item by item.
namespace BankContents {

inline void fill(memAPI &api, int bank, int seed)
{
    for (int t = 0; t < MemAddress::TemplateCount; ++t) {
        const int n = seed + t;
        api.setStringValue(MemAddress(bank, t, MemAddress::TemplateNameItem, -1), QString("Tpl %1 x").arg(n));
        api.setStringValue(MemAddress(bank, t, MemAddress::VstiNameItem, -1), QString("Synth %1").arg(n));
        api.setValue(MemAddress(bank, t, MemAddress::ControlTypeItem, -1), n % 2);
        for (int k = 0; k < MemAddress::KnobCount; ++k) {
            api.setStringValue(MemAddress(bank, t, k, MemAddress::DisplayNameItem), QString("K%1 %2").arg(k).arg(n % 100));
            // With n = 5 and k = 2 this gives 42. The numbers repeat for templates 16 apart, since
            // 16 * 8 is 128; names and remote numbers still tell those apart.
            api.setValue(MemAddress(bank, t, k, MemAddress::CcNumberItem), (n * 8 + k) % 128);
            api.setValue(MemAddress(bank, t, k, MemAddress::DisplayFormatItem), (n + k) % 2);
            // With n = 5 and k = 2 this gives 5000270. Remote numbers travel as 28 bits, so n has
            // to stay at or below 268 for the value to survive a transfer.
            api.setValue(MemAddress(bank, t, k, MemAddress::RemoteNumberItem), n * 1000003 + k * 127 + 1);
        }
    }
}

inline QStringList items(const memAPI &api, int bank)
{
    QStringList lines;
    // An address without a cell yields "none", so it shows up as a difference between lists.
    auto number = [&](int t, int k, int p) {
        const RangedInt *cell = api.valueCell(MemAddress(bank, t, k, p));
        return cell ? QString::number(cell->value()) : QString("none");
    };
    for (int t = 0; t < MemAddress::TemplateCount; ++t) {
        lines.append(QString("%1 name [%2] vsti [%3] type %4")
                         .arg(t)
                         .arg(api.stringValue(MemAddress(bank, t, MemAddress::TemplateNameItem, -1)),
                              api.stringValue(MemAddress(bank, t, MemAddress::VstiNameItem, -1)),
                              number(t, MemAddress::ControlTypeItem, -1)));
        for (int k = 0; k < MemAddress::KnobCount; ++k) {
            lines.append(QString("%1/%2 [%3] cc %4 format %5 remote %6")
                             .arg(t)
                             .arg(k)
                             .arg(api.stringValue(MemAddress(bank, t, k, MemAddress::DisplayNameItem)),
                                  number(t, k, MemAddress::CcNumberItem), number(t, k, MemAddress::DisplayFormatItem),
                                  number(t, k, MemAddress::RemoteNumberItem)));
        }
    }
    return lines;
}

} // namespace BankContents
