// libFuzzer target: arbitrary bytes as the template clipboard document,
// pasted into one template of a bank as the library page pastes it. Checks
// that only that template changes: the bank's name and file name and every
// other template stay as they were.
#include "controls/EditorConstants.h"
#include "device/api/memAPI.h"
#include "editor/pages/TemplateMimeData.h"
#include "tests/editor/fuzz/BankItems.h"

#include <QMimeData>

#include <cstdlib>

namespace {

constexpr int Bank = 3;
constexpr int Pasted = 7;

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    static memAPI *const api = pasteTargetMemory(Bank);
    const QStringList before = itemsOutsidePaste(*api, Bank, Pasted, -1);

    QMimeData mime;
    mime.setData(EditorConstants::templateMimeType, QByteArray(reinterpret_cast<const char *>(data), qsizetype(size)));
    const QDomDocument document = TemplateMimeData::read(&mime);
    TemplateMimeData::number(&mime);
    api->beginSuppressSend();
    if (!document.isNull())
        api->readTemplateElement(document.documentElement(), Bank, Pasted);
    api->endSuppressSend(Bank, Pasted);

    if (itemsOutsidePaste(*api, Bank, Pasted, -1) != before)
        std::abort();
    return 0;
}
