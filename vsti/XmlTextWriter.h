#pragma once

#include <QByteArray>
#include <QString>
#include <QStringEncoder>

class DurableFileWriter;

// Writes an indented XML document as UTF-8 text, element by element, without
// holding it in memory: 4 spaces per level, an element without children
// closed in its start tag, every element on its own line.
class XmlTextWriter
{
public:
    explicit XmlTextWriter(DurableFileWriter &out) : m_out(out) {}

    void writeDocumentType(QStringView name);

    // Attributes follow with attribute(), until the next element starts,
    // text is written or the element ends.
    void startElement(QStringView name);
    void startElement(QLatin1StringView name);
    void attribute(QStringView name, QStringView value);
    void attribute(QLatin1StringView name, QStringView value);
    void attribute(QLatin1StringView name, qint64 value);
    void text(QStringView text);
    void comment(QStringView text);
    void processingInstruction(QStringView target, QStringView data);
    void endElement();

    int depth() const { return m_depth; }

private:
    void startElementUtf8(const char *name, qsizetype size);
    void beginAttribute(const char *name, qsizetype size);
    void closeStartTag();
    void indent();
    void writeUtf8(QStringView text);
    void writeEscaped(QStringView text, bool inAttribute);

    DurableFileWriter &m_out;
    QStringEncoder m_encoder{QStringEncoder::Utf8};
    QByteArray m_names;   // the open elements' names, each ended by a zero byte
    QByteArray m_scratch; // reused for encoding
    int m_depth = 0;
    bool m_startTagOpen = false;
    bool m_afterText = false;
};
