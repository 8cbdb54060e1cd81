// libFuzzer target: arbitrary bytes as the knob clipboard document, pasted
// onto one knob as the template page pastes it. Checks that only that knob
// changes: the bank's name and file name, the other knobs of its template and
// every other template stay as they were.
#include "controls/EditorConstants.h"
#include "device/api/memAPI.h"
#include "editor/pages/ClipboardDocument.h"
#include "tests/editor/fuzz/BankItems.h"

#include <QMimeData>

#include <cstdlib>

namespace {

constexpr int Bank = 3;
constexpr int Template = 7;
constexpr int Knob = 2;

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    static memAPI *const api = pasteTargetMemory(Bank);
    const QStringList before = itemsOutsidePaste(*api, Bank, Template, Knob);

    QMimeData mime;
    mime.setData(EditorConstants::knobMimeType, QByteArray(reinterpret_cast<const char *>(data), qsizetype(size)));
    const QDomDocument document = ClipboardDocument::read(&mime, EditorConstants::knobMimeType);
    ClipboardDocument::number(document);
    if (!document.isNull())
        api->readKnobElement(document.documentElement(), Bank, Template, Knob);

    if (itemsOutsidePaste(*api, Bank, Template, Knob) != before)
        std::abort();
    return 0;
}
