#pragma once

#include <QByteArray>
#include <QString>

class DurableFileWriter;

// Writes an indented XML document as UTF-8 text, element by element, without
// holding it in memory: 4 spaces per level, an element without children
// closed in its start tag, every element on its own line.
class XmlTextWriter
{
public:
    explicit XmlTextWriter(DurableFileWriter &out) : m_out(out) {}

    void writeDocumentType(const QString &name);

    // Attributes follow with attribute(), until the next element starts,
    // text is written or the element ends.
    void startElement(const QString &name) { startElement(name.toUtf8()); }
    void startElement(QLatin1StringView name) { startElement(QByteArray::fromRawData(name.data(), name.size())); }
    void attribute(const QString &name, const QString &value) { attribute(name.toUtf8(), value); }
    void attribute(QLatin1StringView name, const QString &value)
    {
        attribute(QByteArray::fromRawData(name.data(), name.size()), value);
    }
    void attribute(QLatin1StringView name, qint64 value);
    void text(const QString &text);
    void comment(const QString &text);
    void processingInstruction(const QString &target, const QString &data);
    void endElement();

    int depth() const { return m_depth; }

private:
    void startElement(const QByteArray &utf8Name);
    void attribute(const QByteArray &utf8Name, const QString &value);
    void closeStartTag();
    void indent();
    void writeEscaped(const QString &text, bool inAttribute);

    DurableFileWriter &m_out;
    QByteArray m_names;   // the open elements' names, each ended by a zero byte
    QByteArray m_scratch; // reused for escaping
    int m_depth = 0;
    bool m_startTagOpen = false;
    bool m_hasChildren = false;
    bool m_afterText = false;
};
