/*
 * Carries one template as XML inside mime data and reads it back. create puts the template's
 * number on the root element; number goes through read, so data that read turns down gives -1
 * there.
 */
#include "editor/TemplateMimeData.h"

#include "controls/EditorConstants.h"
#include "device/api/memAPI.h"
#include "platform/XmlInputGuard.h"

#include <QMimeData>

const QString TemplateMimeData::DocumentType = QStringLiteral("QZEditorTemplate");

namespace {
const QString NumberAttribute = QStringLiteral("number");
}

QMimeData *TemplateMimeData::create(const memAPI &api, int bank, int templ)
{
    QDomDocument document(DocumentType);
    QDomElement element = api.writeTemplateElement(document, bank, templ);
    element.setAttribute(NumberAttribute, QString::number(templ));
    document.appendChild(element);
    // Made without a parent: ownership passes to the caller.
    auto *data = new QMimeData;
    data->setData(EditorConstants::templateMimeType, document.toByteArray(1));
    return data;
}

bool TemplateMimeData::offersTemplate(const QMimeData *data)
{
    return data && data->hasFormat(EditorConstants::templateMimeType);
}

QDomDocument TemplateMimeData::read(const QMimeData *data)
{
    if (!offersTemplate(data))
        return {};
    const QByteArray content = data->data(EditorConstants::templateMimeType);
    // Both checks run before the parser sees the content, the size first, so that oversized data
    // is dropped without being scanned.
    if (content.size() > XmlInputGuard::MaxDocumentSize || XmlInputGuard::check(content))
        return {};
    QDomDocument document;
    if (!document.setContent(content, true))
        return {};
    return document;
}

int TemplateMimeData::number(const QMimeData *data)
{
    const QDomElement element = read(data).documentElement();
    // A null document has a null root element, so a failed read ends here too; -1 equals no row
    // index.
    if (element.isNull() || !element.hasAttribute(NumberAttribute))
        return -1;
    // No range check here: the number is only compared with row indices.
    return element.attribute(NumberAttribute).toInt();
}
