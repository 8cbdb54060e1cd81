#include "editor/pages/ClipboardDocument.h"

#include "platform/XmlInputGuard.h"

#include <QMimeData>

namespace ClipboardDocument {

namespace {

// A template document, the larger of the two, holds 44 elements (a knob
// document 5); anything far beyond that is no document of ours.
constexpr qint64 MaxElements = 1000;

} // namespace

QDomDocument read(const QMimeData *data, const QString &mimeType)
{
    if (!data || !data->hasFormat(mimeType))
        return {};
    const QByteArray content = data->data(mimeType);
    if (content.size() > XmlInputGuard::MaxDocumentSize)
        return {};
    const std::optional<QString> text = XmlInputGuard::checkedText(content, MaxElements);
    QDomDocument document;
    if (!text || !document.setContent(*text, true))
        return {};
    return document;
}

int number(const QDomDocument &document)
{
    static const QString NumberAttribute = QStringLiteral("number");
    const QDomElement element = document.documentElement();
    if (element.isNull() || !element.hasAttribute(NumberAttribute))
        return -1;
    return element.attribute(NumberAttribute).toInt();
}

} // namespace ClipboardDocument
