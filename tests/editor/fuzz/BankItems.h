#pragma once

#include "device/api/memAPI.h"

#include <QStringList>

// Every item of one bank that a clipboard paste must leave alone: the bank's
// name and file name and every knob except the pasted ones. A knob of -1
// leaves out all knobs of the pasted template.
inline QStringList itemsOutsidePaste(const memAPI &api, int bank, int pastedTemplate, int pastedKnob)
{
    QStringList items{api.stringValue(MemAddress(bank, 30, -1, -1)), api.stringValue(MemAddress(bank, 31, -1, -1))};
    for (int t = 0; t < 30; ++t) {
        const bool wholeTemplatePasted = t == pastedTemplate && pastedKnob < 0;
        if (wholeTemplatePasted)
            continue;
        items << api.stringValue(MemAddress(bank, t, 8, -1)) << api.stringValue(MemAddress(bank, t, 10, -1));
        for (int k = 0; k < 8; ++k) {
            if (t == pastedTemplate && k == pastedKnob)
                continue;
            items << api.stringValue(MemAddress(bank, t, k, 0));
            for (int p = 1; p <= 3; ++p)
                items << QString::number(api.valueCell(MemAddress(bank, t, k, p))->value());
        }
    }
    return items;
}

// The image of memory the fuzz targets paste into: one extra bank that
// stands for a user bank with a file.
inline memAPI *pasteTargetMemory(int bank)
{
    auto *created = new memAPI;
    created->newBank();
    created->setStringValue(MemAddress(bank, 31, -1, -1), QStringLiteral("/banks/user.xml"));
    return created;
}
