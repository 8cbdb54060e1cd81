// libFuzzer target: arbitrary bytes as a bank file, loaded into the current
// bank. Checks that the load never changes the bank's file name (a bank file
// holds no path), and that it gives exactly what the DOM element readers give
// for the same document: the same error text (or the same acceptance) and
// the same items as the DOM given the characters the input guard checked,
// the guard's own refusal where it refuses, and the same items as the DOM
// given the bytes themselves wherever that accepts them too.
#include "device/api/BankDocument.h"
#include "device/api/memAPI.h"
#include "platform/XmlInputGuard.h"
#include "tests/support/DocumentReaderLoad.h"
#include "tests/support/FuzzFile.h"

#include <cstdio>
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

    // The reference is the DOM given the characters the input guard checked,
    // or, for a document the guard refuses (which no DOM then sees), the
    // guard's refusal. The load gives the same error text, none when it
    // loads (so a document one of them takes and the other refuses is a
    // difference too), and leaves the same items.
    std::optional<XmlInputGuard::Refusal> refusal;
    const std::optional<QString> text = XmlInputGuard::checkedText(content, BankDocument::MaxElements, &refusal);
    const QString expected = text
        ? documentReaderLoad(fixture.api, *text, Reference)
        : QStringLiteral("Parse error at line %1. (").arg(refusal->line) + refusal->reason + QStringLiteral(")");
    if (error != expected) {
        std::fprintf(stderr, "The load says \"%s\", the reference \"%s\"\n", qPrintable(error),
                     qPrintable(expected));
        std::abort();
    }
    if (!sameItems(fixture.api, Loaded, Reference))
        std::abort();
    if (!text)
        return 0;
    if (documentReaderLoad(fixture.api, content, FromBytes).isEmpty() && loaded
        && !sameItems(fixture.api, Loaded, FromBytes))
        std::abort();
    return 0;
}
