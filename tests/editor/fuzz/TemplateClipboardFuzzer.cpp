// libFuzzer target: arbitrary bytes as the template clipboard document,
// pasted into one template of a bank as the library page pastes it. Checks
// that only that template changes: the bank's name and file name and every
// other template stay as they were.
#include "controls/EditorConstants.h"
#include "device/api/memAPI.h"
#include "editor/TemplateMimeData.h"

#include <QMimeData>

#include <cstdlib>

namespace {

constexpr int Bank = 3;
constexpr int Pasted = 7;

QStringList otherItems(const memAPI &api)
{
    QStringList items{api.stringValue(MemAddress(Bank, 30, -1, -1)), api.stringValue(MemAddress(Bank, 31, -1, -1))};
    for (int t = 0; t < 30; ++t) {
        if (t == Pasted)
            continue;
        items << api.stringValue(MemAddress(Bank, t, 8, -1)) << api.stringValue(MemAddress(Bank, t, 10, -1));
        for (int k = 0; k < 8; ++k) {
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
    mime.setData(EditorConstants::templateMimeType, QByteArray(reinterpret_cast<const char *>(data), qsizetype(size)));
    const QDomDocument document = TemplateMimeData::read(&mime);
    TemplateMimeData::number(&mime);
    api->beginSuppressSend();
    if (!document.isNull())
        api->readTemplateElement(document.documentElement(), Bank, Pasted);
    api->endSuppressSend(Bank, Pasted);

    if (otherItems(*api) != before)
        std::abort();
    return 0;
}
