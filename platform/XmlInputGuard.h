#pragma once

#include "platform/XmlInputRules.h"

#include <QByteArray>
#include <QString>
#include <QXmlStreamReader>

#include <optional>

class QIODevice;

// The check every reader of a whole XML document from outside runs before
// it parses it: the document is decoded and held to the input rules
// (XmlInputRules), and the parser then reads the characters that were
// checked, never the bytes again.
class XmlInputGuard
{
public:
    using Refusal = XmlInputRules::Refusal;

    static constexpr int MaxDepth = XmlInputRules::MaxDepth;
    static constexpr int MaxAttributes = XmlInputRules::MaxAttributes;
    // A generous cap for documents whose format has no natural size.
    static constexpr qint64 MaxDocumentSize = 16 * 1024 * 1024;

    // Checks the whole document; maxElements is what the reader's format
    // can hold. The stream reader below starts only when nothing was found.
    XmlInputGuard(const QByteArray &content, qint64 maxElements);

    // The next token of the checked document, as QXmlStreamReader::readNext;
    // a refused document reads as Invalid and refusal() says why.
    QXmlStreamReader::TokenType readNext();
    bool atEnd() const { return m_refusal.has_value() || m_reader.atEnd(); }
    const QXmlStreamReader &reader() const { return m_reader; }
    const std::optional<Refusal> &refusal() const { return m_refusal; }
    // The checked characters, for a DOM parser to take over from the stream.
    const QString &text() const { return m_text; }

    // The document's characters when it keeps the rules, for a DOM parser:
    // QDomDocument::setContent reads a text as it is, whatever encoding the
    // document declares. Nothing when refused (then refusal, when given,
    // says why).
    static std::optional<QString> checkedText(const QByteArray &content, qint64 maxElements,
                                              std::optional<Refusal> *refusal = nullptr);

    // The whole of an open device, or nothing when it holds more than
    // maxSize bytes (then nothing past maxSize is read) or a read fails
    // before its end.
    static std::optional<QByteArray> readAll(QIODevice &device, qint64 maxSize = MaxDocumentSize);

    // The refusal of a document larger than its format allows.
    static Refusal tooLarge();

private:
    QString m_text;
    QXmlStreamReader m_reader;
    std::optional<Refusal> m_refusal;
};
