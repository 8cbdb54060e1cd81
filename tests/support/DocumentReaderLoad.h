#pragma once

// What the toolkit's document reader makes of a bank file: the bank-file
// load's steps done on a DOM document, reading the document into the bank
// with the element readers. The load must give the same for every document
// the DOM accepts as it does.
#include "device/api/memAPI.h"

#include <QDomDocument>
#include <QString>

// The load's error text for the content (the file's bytes, or the
// characters the input guard checked), empty when it loads.
template <class Content>
QString documentReaderLoad(memAPI &api, const Content &content, int bank)
{
    QDomDocument document;
    QString parserMessage;
    int line = 0;
    if (!document.setContent(content, true, &parserMessage, &line))
        return QStringLiteral("Parse error at line %1. (").arg(line) + parserMessage + QStringLiteral(")");
    if (document.doctype().name() != QLatin1String("QZEditorFile"))
        return QStringLiteral("File is not an editor file.");
    if (document.documentElement().tagName() != QLatin1String("bank"))
        return QStringLiteral("Root tag ID name is different.");
    if (document.documentElement().attribute(QStringLiteral("version")).toDouble() > 1.0)
        return QStringLiteral("It doesn't correspond to this version.");
    if (!api.readBankElement(document.documentElement(), bank))
        return QStringLiteral("Parameter is not found.");
    return QString();
}
