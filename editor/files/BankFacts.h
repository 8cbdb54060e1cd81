#pragma once

#include "device/model/MemAddress.h"

#include <QString>

class memAPI;

// What the editor knows about the banks in memory: banks 0 to 3 are its
// own (0 mirrors the keyboard, 2 holds the last dump received), user banks
// follow, up to a fixed number of banks in all; names have a fixed length.
namespace BankFacts {

constexpr int MaxBanks = 128;
constexpr int FirstUserBank = 4;
constexpr int TemplateCount = MemAddress::TemplateCount;
constexpr int NameLength = 18;
constexpr int KnobCount = MemAddress::KnobCount;
// The knobs' address names (as "cutoff/ccNumber" binds), in the keyboard's order.
constexpr const char *KnobNames[KnobCount] = {"cutoff",  "resonance", "pan",     "level",
                                              "assign1", "assign2",   "assign3", "assign4"};

// The address of a bank-wide item (name, file name, flags).
MemAddress bankItem(int bank, int item);
QString bankName(const memAPI &api, int bank);
// The file the bank was read from or last written to; empty when none.
QString fileName(const memAPI &api, int bank);
bool isAvailable(const memAPI &api, int bank);
// The banks that count: the bank count, at most MaxBanks.
int usableBankCount(const memAPI &api);
// The available user bank named exactly so (case counts), leaving out
// except; -1 when none.
int findUserBank(const memAPI &api, const QString &name, int except = -1);
// The bank's name made unique among the other available user banks by a
// suffix "_2", "_3", ...; never longer than NameLength. The name is
// shortened for the suffix by whole characters.
QString uniqueBankName(const memAPI &api, int bank);

} // namespace BankFacts
