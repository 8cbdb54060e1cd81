/*
 * Turns clipboard data of one format into an XML document, with a null document for anything
 * unusable, and reads the root element's number from it.
 */
#include "editor/ClipboardDocument.h"

#include "platform/XmlInputGuard.h"

#include <QMimeData>

namespace ClipboardDocument {

QDomDocument read(const QMimeData *data, const QString &mimeType)
{
    if (!data || !data->hasFormat(mimeType))
        return {};
    const QByteArray content = data->data(mimeType);
    // Size and content are checked before the parser sees the data.
    if (content.size() > XmlInputGuard::MaxDocumentSize || XmlInputGuard::check(content))
        return {};
    QDomDocument document;
    if (!document.setContent(content, true))
        return {};
    return document;
}

int number(const QDomDocument &document)
{
    static const QString NumberAttribute = QStringLiteral("number");
    const QDomElement element = document.documentElement();
    if (element.isNull() || !element.hasAttribute(NumberAttribute))
        return -1;
    // Text that is no integer gives 0; -1 is kept for a missing root or attribute.
    return element.attribute(NumberAttribute).toInt();
}

} // namespace ClipboardDocument
