// libFuzzer target: arbitrary bytes as the knob clipboard document, pasted
// onto one knob as the template page pastes it. Checks that only that knob
// changes: the bank's name and file name, the other knobs of its template and
// every other template stay as they were.
#include "controls/EditorConstants.h"
#include "device/api/memAPI.h"
#include "editor/ClipboardDocument.h"

#include <QMimeData>

#include <cstdlib>

namespace {

constexpr int Bank = 3;
constexpr int Template = 7;
constexpr int Knob = 2;

QStringList otherItems(const memAPI &api)
{
    QStringList items{api.stringValue(MemAddress(Bank, 30, -1, -1)), api.stringValue(MemAddress(Bank, 31, -1, -1))};
    for (int t = 0; t < 30; ++t) {
        items << api.stringValue(MemAddress(Bank, t, 8, -1)) << api.stringValue(MemAddress(Bank, t, 10, -1));
        for (int k = 0; k < 8; ++k) {
            if (t == Template && k == Knob)
                continue;
            items << api.stringValue(MemAddress(Bank, t, k, 0));
            for (int p = 1; p <= 3; ++p)
                items << QString::number(api.valueCell(MemAddress(Bank, t, k, p))->value());
        }
    }
    return items;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    static memAPI *const api = [] {
        auto *created = new memAPI;
        created->newBank();
        created->setStringValue(MemAddress(Bank, 31, -1, -1), QStringLiteral("/banks/user.xml"));
        return created;
    }();
    const QStringList before = otherItems(*api);

    QMimeData mime;
    mime.setData(EditorConstants::knobMimeType, QByteArray(reinterpret_cast<const char *>(data), qsizetype(size)));
    const QDomDocument document = ClipboardDocument::read(&mime, EditorConstants::knobMimeType);
    ClipboardDocument::number(document);
    if (!document.isNull())
        api->readKnobElement(document.documentElement(), Bank, Template, Knob);

    if (otherItems(*api) != before)
        std::abort();
    return 0;
}
