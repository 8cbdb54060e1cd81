#pragma once

#include <QDomDocument>
#include <QString>

class QMimeData;

// Clipboard and drag documents come from any program: each is checked by the
// XML input guard and a size cap before it is parsed.
namespace ClipboardDocument {

// The document that the data carries under the MIME type; an empty document
// when the data has none, the guard refuses it or it does not parse.
QDomDocument read(const QMimeData *data, const QString &mimeType);

// The "number" attribute of the document element: a text that is not a
// number reads as 0, a missing attribute or document as -1.
int number(const QDomDocument &document);

} // namespace ClipboardDocument
