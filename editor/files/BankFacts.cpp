/*
 * Answers questions about banks by reading the memory image passed in, changing nothing. Name
 * searches see only available user banks below the bank limit, and uniqueBankName repeats such a
 * search until a name is free.
 */
#include "editor/files/BankFacts.h"

#include "device/api/memAPI.h"
#include "platform/CharacterCut.h"

#include <QStringList>

#include <algorithm>

namespace BankFacts {

MemAddress bankItem(int bank, int item)
{
    return MemAddress(bank, item, -1, -1);
}

QString bankName(const memAPI &api, int bank)
{
    return api.stringValue(bankItem(bank, MemAddress::BankNameItem));
}

QString fileName(const memAPI &api, int bank)
{
    return api.stringValue(bankItem(bank, MemAddress::FileNameItem));
}

bool isAvailable(const memAPI &api, int bank)
{
    // A bank without an availability value counts as unavailable.
    const RangedInt *available = api.bankAvailable(bank);
    return available && available->value() != 0;
}

int usableBankCount(const memAPI &api)
{
    return std::min(api.bankCount(), MaxBanks);
}

int findUserBank(const memAPI &api, const QString &name, int except)
{
    const int count = usableBankCount(api);
    for (int bank = FirstUserBank; bank < count; ++bank) {
        // When several banks share the name, the lowest index wins.
        if (bank != except && isAvailable(api, bank) && bankName(api, bank) == name)
            return bank;
    }
    return -1;
}

QString uniqueBankName(const memAPI &api, int bank)
{
    const QString name = bankName(api, bank);
    if (findUserBank(api, name, bank) < 0)
        return name;
    for (int number = 2;; ++number) {
        const QString suffix = QLatin1Char('_') + QString::number(number);
        // The name is shortened to make room for the suffix: a taken "Bass" becomes "Bass_2",
        // while a name of full length loses its last two characters, or three from "_10" on.
        const QString candidate = platform::leftWholeCharacters(name, NameLength - suffix.size()) + suffix;
        if (findUserBank(api, candidate, bank) < 0)
            return candidate;
    }
}

} // namespace BankFacts
