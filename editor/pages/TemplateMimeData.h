#pragma once

#include <QDomDocument>
#include <QString>

class QMimeData;
class memAPI;

// The clipboard and drag document of one template: a document of type
// "QZEditorTemplate" whose only element is the bank file's template element,
// carrying the template's index in its "number" attribute.
class TemplateMimeData
{
public:
    static const QString DocumentType;

    // A new MIME-data object (the caller owns it) for that template.
    static QMimeData *create(const memAPI &api, int bank, int templ);
    // The document the data carries. Data from another program is outside
    // input: a document the XML guard refuses, or one that does not parse,
    // gives an empty document.
    static QDomDocument read(const QMimeData *data);
    // The "number" attribute of the document element: a text that is not a
    // number reads as 0, a missing attribute or document as -1.
    static int number(const QMimeData *data);
    static bool offersTemplate(const QMimeData *data);
};
