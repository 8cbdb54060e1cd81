/*
 * Turns one template into XML bytes inside a QMimeData and reads them back. create() stamps the
 * template's index on the element, and number() recovers it by going through read() anew on each
 * call.
 */
#include "editor/pages/TemplateMimeData.h"

#include "editor/pages/ClipboardDocument.h"

#include "controls/EditorConstants.h"
#include "device/api/memAPI.h"

#include <QMimeData>

const QString TemplateMimeData::DocumentType = QStringLiteral("QZEditorTemplate");

namespace {
const QString NumberAttribute = QStringLiteral("number");
}

QMimeData *TemplateMimeData::create(const memAPI &api, int bank, int templ)
{
    QDomDocument document(DocumentType);
    QDomElement element = api.writeTemplateElement(document, bank, templ);
    // Stamped before toByteArray(), which serialises the tree as it stands; a later change would
    // not travel.
    element.setAttribute(NumberAttribute, QString::number(templ));
    document.appendChild(element);
    auto *data = new QMimeData;
    data->setData(EditorConstants::templateMimeType, document.toByteArray(1));
    return data;
}

bool TemplateMimeData::offersTemplate(const QMimeData *data)
{
    // Tests the format alone, so true does not promise that read() yields a template.
    return data && data->hasFormat(EditorConstants::templateMimeType);
}

QDomDocument TemplateMimeData::read(const QMimeData *data)
{
    return ClipboardDocument::read(data, EditorConstants::templateMimeType);
}

int TemplateMimeData::number(const QMimeData *data)
{
    // No range check here: the number is only compared with row indices.
    return ClipboardDocument::number(read(data));
}
