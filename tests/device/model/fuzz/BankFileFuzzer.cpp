// libFuzzer target: arbitrary bytes as a bank file, loaded into the current
// bank. Checks that the load never changes the bank's file name (a bank file
// holds no path), and that it gives exactly what the DOM element readers give
// for the same document: the same error text and the same items as the DOM
// given the characters the input guard checked, and the same items as the
// DOM given the bytes themselves wherever that accepts them too.
#include "device/api/BankDocument.h"
#include "device/api/memAPI.h"
#include "platform/XmlInputGuard.h"
#include "tests/support/DocumentReaderLoad.h"
#include "tests/support/FuzzFile.h"

#include <cstdlib>

namespace {

constexpr int Loaded = 0;
constexpr int Reference = 3;
constexpr int FromBytes = 4;
const QString CurrentFile = QStringLiteral("/banks/current.xml");

struct Fixture
{
    Fixture()
    {
        while (api.bankCount() <= FromBytes)
            api.newBank();
        api.setStringValue(MemAddress(Loaded, MemAddress::FileNameItem, -1, -1), CurrentFile);
    }
    FuzzFile file{QStringLiteral("bank.xml")};
    memAPI api;
};

bool sameItems(const memAPI &api, int a, int b)
{
    if (api.stringValue(MemAddress(a, 30, -1, -1)) != api.stringValue(MemAddress(b, 30, -1, -1)))
        return false;
    for (int t = 0; t < 30; ++t) {
        for (int k = 8; k <= 10; k += 2) {
            if (api.stringValue(MemAddress(a, t, k, -1)) != api.stringValue(MemAddress(b, t, k, -1)))
                return false;
        }
        if (api.valueCell(MemAddress(a, t, 9, -1))->value() != api.valueCell(MemAddress(b, t, 9, -1))->value())
            return false;
        for (int k = 0; k < 8; ++k) {
            if (api.stringValue(MemAddress(a, t, k, 0)) != api.stringValue(MemAddress(b, t, k, 0)))
                return false;
            for (int p = 1; p <= 3; ++p) {
                if (api.valueCell(MemAddress(a, t, k, p))->value() != api.valueCell(MemAddress(b, t, k, p))->value())
                    return false;
            }
        }
    }
    return true;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    static Fixture fixture; // banks 0 and 3 move in step from one input to the next
    const QByteArray content(reinterpret_cast<const char *>(data), qsizetype(size));
    // Bank 4 starts each input where bank 0 does: the DOM may accept bytes
    // the load refuses, and then reads them into it alone.
    fixture.api.copyBank(Loaded, FromBytes);
    QString error;
    const bool loaded = fixture.api.loadBankFile(Loaded, fixture.file.write(data, size), &error);
    if (fixture.api.stringValue(MemAddress(Loaded, MemAddress::FileNameItem, -1, -1)) != CurrentFile)
        std::abort();
    if (loaded != error.isEmpty())
        std::abort();

    // Documents the guard refuses never reach a DOM, so there is nothing to compare.
    const std::optional<QString> text = XmlInputGuard::checkedText(content, BankDocument::MaxElements);
    if (!text)
        return 0;
    const QString expected = documentReaderLoad(fixture.api, *text, Reference);
    if (error != expected || !sameItems(fixture.api, Loaded, Reference))
        std::abort();
    if (documentReaderLoad(fixture.api, content, FromBytes).isEmpty() && loaded
        && !sameItems(fixture.api, Loaded, FromBytes))
        std::abort();
    return 0;
}
